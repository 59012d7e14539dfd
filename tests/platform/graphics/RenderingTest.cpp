/*
 * Loads small scenes written as JSON, steps them in a headless game and judges them by the colours
 * drawn, the state of components or the messages logged. Colours are read from a saved screenshot,
 * which is loaded again and converted to one known texel layout, so saving is exercised together
 * with drawing. Every test builds its own game, and the sorting and sky tests build one for each
 * case, so no textures or particles carry over. World points are turned into window pixels by
 * fixed arithmetic, which ties those checks to the window size and camera they were written for.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/SpriteRenderer.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// The current frame rendered headless, saved as the game saves a screenshot (`name` in
// the data folder) and read back as ABGR texels; null when any of it fails.
SDL_Surface* Screenshot(test::TestGame& game, const std::string& name) {
  // The caller owns the returned surface and must free it. The surface as first loaded is freed
  // here, whether or not its conversion worked.
  const std::string file = game.dataDir() + "/" + name;
  if (!game->graphics->SaveScreenshot(file)) return nullptr;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return nullptr;
  // This format keeps red in the lowest byte of a 32-bit texel, which the shifts in PixelAt count
  // on whatever layout the loader chose.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  return s;
}

// The pitch is in bytes and may be wider than the picture, so it is divided by 4 to step from row
// to row. The caller keeps x and y inside the picture.
std::uint32_t Texel(SDL_Surface* s, int x, int y) { return static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }

// Renders the current frame headless and returns the colour at a world point of a
// camera at the origin (1280x720: 64 window pixels per unit).
SDL_Color PixelAt(test::TestGame& game, Vec2 world) {
  SDL_Surface* s = Screenshot(game, "shot.png");
  EXPECT_NE(s, nullptr);
  // EXPECT_NE lets the function go on, so a missing picture must be caught here. The empty colour
  // has equal channels, and the callers' comparisons of red with blue then fail too.
  if (!s) return {};
  // World y grows upwards and window rows grow downwards, hence the minus. The point (1, 1) lands
  // on pixel (640 + 64, 360 - 64) = (704, 296).
  const int x = static_cast<int>(640 + world.x * 64), y = static_cast<int>(360 - world.y * 64);
  const std::uint32_t p = Texel(s, x, y);
  SDL_FreeSurface(s);
  return {static_cast<Uint8>(p & 0xFF), static_cast<Uint8>((p >> 8) & 0xFF), static_cast<Uint8>((p >> 16) & 0xFF), 255};
}

// Two opaque tiles over the same spot, tinted red and blue.
std::string TwoTiles(const std::string& red, const std::string& blue) {
  // The two arguments are JSON fields placed after a comma, so neither may be empty. Red is
  // created before Blue, which decides who is on top when layer and order are equal.
  return R"({"entities": [{"name": "Cam", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
    {"name": "Red", "components": [{"type": "SpriteRenderer", "sprite": "sprites/tiles.json#dirt", "color": "#ff0000", )" +
         red + R"(}]},
    {"name": "Blue", "components": [{"type": "SpriteRenderer", "sprite": "sprites/tiles.json#dirt", "color": "#0000ff", )" +
         blue + R"(}]}]})";
}

TEST(Rendering, SortingLayerThenOrderInLayerThenCreationOrder) {
  struct Case {
    const char* red;
    const char* blue;
    bool redOnTop;
    const char* what;
  };
  // Creation order alone would always put blue on top, so the cases that expect red show that a
  // layer or an order overrules it.
  const Case cases[] = {
      {R"("sortingLayer": "Default")", R"("sortingLayer": "Default")", false, "same place: the later one on top"},
      {R"("sortingLayer": "Foreground")", R"("sortingLayer": "Ground")", true, "a later sorting layer wins"},
      {R"("sortingLayer": "Envieromental Objects")", R"("sortingLayer": "Foreground On Platform")", false,
       "project order: Envieromental Objects before Foreground On Platform"},
      {R"("orderInLayer": 5)", R"("orderInLayer": -2)", true, "a higher order in the same layer wins"},
      {R"("sortingLayer": "Player", "orderInLayer": -100)", R"("sortingLayer": "Characters", "orderInLayer": 100)", true,
       "the layer counts before the order"},
  };
  for (const Case& c : cases) {
    test::TestGame game;
    ASSERT_TRUE(game.LoadScene(TwoTiles(c.red, c.blue)));
    ASSERT_TRUE(game->LastLoadProblems().empty()) << game->LastLoadProblems().front().Text();
    game.Step();
    const SDL_Color p = PixelAt(game, {0, 0});
    // Only the stronger channel counts, so the test does not depend on the dirt tile's own
    // colours. A pixel left black has equal channels and fails either way.
    if (c.redOnTop) EXPECT_GT(p.r, p.b) << c.what;
    else EXPECT_GT(p.b, p.r) << c.what;
  }
}

TEST(Rendering, UnknownSortingLayerIsReportedWithItsPlace) {
  test::TestGame game;
  // An unknown layer is reported, yet the scene still loads. Blue's flipX is there only because
  // TwoTiles needs some field to insert.
  ASSERT_TRUE(game.LoadScene(TwoTiles(R"("sortingLayer": "Sky Box")", "\"flipX\": true")));
  EXPECT_TRUE(game.log().ContainsError("entity 'Red', component 'SpriteRenderer', field 'sortingLayer': unknown sorting layer 'Sky Box'"));
}

TEST(Rendering, NegativeScaleMirrorsAroundThePivot) {
  test::TestGame game;
  // The signpost stands on its bottom centre; mirrored it covers the same box.
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Sign", "position": [1, 0], "scale": [-1, 1],
     "components": [{"type": "SpriteRenderer", "sprite": "sprites/props.json#signpost"}]}]})"));
  Rect mirrored, plain;
  auto* r = game.Find("Sign")->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(r->WorldBounds(mirrored));
  // The same component is measured again, so nothing but the scale differs between the two boxes.
  game.Find("Sign")->SetLocalScale({1, 1, 1});
  ASSERT_TRUE(r->WorldBounds(plain));
  // With the pivot in the middle of its bottom edge, a sign 2 units wide at x 1 spans 0 to 2 in
  // both cases. Comparing widths also rules out a negative one from the mirrored scale.
  EXPECT_NEAR(mirrored.x, plain.x, 1e-5f);
  EXPECT_NEAR(mirrored.w, plain.w, 1e-5f);
  EXPECT_NEAR(plain.y, 0.0f, 1e-5f) << "stands on its pivot";
}

TEST(Rendering, AFloodOfParticlesFillsTheEffectAndNoMore) {
  // A rate of billions a second: the effect holds its maximum, and a frame does not
  // spend seconds offering particles that have no room.
  test::TestGame game;
  // A sixtieth of a second at this rate would be a billion particles for 50 places; the burst
  // offers 1048576 at once for 40. Both ways of emitting have to respect the maximum.
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Flood", "components": [{"type": "ParticleEffect", "rateOverTime": 6e10, "maxParticles": 50}]},
    {"name": "Burst", "components": [{"type": "ParticleEffect", "rateOverTime": 0, "maxParticles": 40,
      "bursts": [{"time": 0, "count": 1048576}]}]}]})"));
  ASSERT_TRUE(game->LastLoadProblems().empty()) << game->LastLoadProblems().front().Text();
  // The clock starts after loading, so only the ten steps are measured.
  const auto start = std::chrono::steady_clock::now();
  game.Step(10);
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(game.Find("Flood")->GetComponent<ParticleEffect>()->ParticleCount(), 50);
  EXPECT_EQ(game.Find("Burst")->GetComponent<ParticleEffect>()->ParticleCount(), 40);
  EXPECT_LT(spent, 2.0) << "ten frames of a flooded effect";
}

TEST(Rendering, ParticlesBurstLiveOutAndStopWithChildren) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Checkpoint", "components": [
      {"type": "ParticleEffect", "sprites": ["sprites/fx.json#glitter_0"], "playOnAwake": false, "loop": false,
       "duration": 0.5, "rateOverTime": 0, "bursts": [{"time": 0, "count": 12}], "lifetime": [0.5, 0.5]}],
     "children": [{"name": "Butterflies", "components": [
       {"type": "ParticleEffect", "sprites": ["sprites/fx.json#butterfly_0", "sprites/fx.json#butterfly_1"],
        "rateOverTime": 20, "lifetime": [3, 3], "wobble": 1, "simulationSpace": "Local"}]}]}]})"));
  ASSERT_TRUE(game->LastLoadProblems().empty()) << game->LastLoadProblems().front().Text();
  auto* burst = game.Find("Checkpoint")->GetComponent<ParticleEffect>();
  auto* butterflies = game.Find("Butterflies")->GetComponent<ParticleEffect>();
  game.Step();
  EXPECT_FALSE(burst->IsPlaying()) << "playOnAwake false";
  EXPECT_TRUE(butterflies->IsPlaying());

  burst->Play(false);
  game.Step();
  // The burst is set at time 0, so a single step releases all 12.
  EXPECT_EQ(burst->ParticleCount(), 12);
  game.engine().SetTimeScale(0.0f);
  game.Step(60);
  EXPECT_EQ(burst->ParticleCount(), 12) << "frozen with game time";
  // Game time must run again before the timed steps below, or nothing would age.
  game.engine().SetTimeScale(1.0f);
  // 0.6 seconds is longer than both the burst's duration and its particles' lifetime, each 0.5.
  game.StepSeconds(0.6f);
  EXPECT_EQ(burst->ParticleCount(), 0) << "lived out their lifetime";
  EXPECT_FALSE(burst->IsPlaying()) << "a one-shot ends after its duration";

  const int flying = butterflies->ParticleCount();
  // At 20 a second, these 0.6 seconds alone bring about 12 butterflies, and with a lifetime of 3
  // seconds none has gone yet.
  EXPECT_GT(flying, 10);
  // The burst has already ended by itself, but stopping it with true still reaches the child
  // effect.
  burst->Stop(true);
  game.StepSeconds(0.5f);
  EXPECT_FALSE(butterflies->IsPlaying()) << "stopped with its parent";
  EXPECT_GT(butterflies->ParticleCount(), 0) << "the ones in the air live on";
  // With no new ones emitted, the count can only stay or fall.
  EXPECT_LE(butterflies->ParticleCount(), flying);
  // Clearing removes the particles in the air at once, where stopping only ends the supply.
  burst->Clear(true);
  EXPECT_EQ(butterflies->ParticleCount(), 0);
}

TEST(Rendering, SheetPixelsFreedAfterUploadAreDecodedAgainForAnotherRenderer) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(TwoTiles(R"("orderInLayer": 0)", R"("orderInLayer": 1)")));
  game.Step();
  const SDL_Color before = PixelAt(game, {0, 0});
  EXPECT_GT(before.b, before.r) << "the blue tile drawn from the texture made on the first frame";
  const SpriteRef dirt = game.Find("Red")->GetComponent<SpriteRenderer>()->sprite;
  ASSERT_NE(dirt.sheet->texture, nullptr);

  // A second renderer (a restarted graphics service) needs the pixels the first one let go.
  Graphics* first = game->graphics;
  {
    GraphicsOptions options;
    Graphics other(game.engine(), options);
    ASSERT_TRUE(other.Ok());
    // An SDL texture works only with the renderer that made it, so the second service cannot use
    // the first one's and has to make its own from the image.
    SDL_Texture* again = other.TextureOf(dirt.sheet);
    ASSERT_NE(again, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(again, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, dirt.sheet->imageWidth);
    EXPECT_EQ(h, dirt.sheet->imageHeight);
  }
  game->graphics = first;
  // Its texture went with it; the first renderer makes its own again and still draws.
  game.Step();
  const SDL_Color after = PixelAt(game, {0, 0});
  EXPECT_EQ(after.b, before.b);
  EXPECT_EQ(after.r, before.r);
  EXPECT_FALSE(game.log().ContainsError("")) << "no texture or image failed";
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// A phone held upright sees 20 units of height; a sky strip is 11.25. With `fillAbove`
// the strip's top band covers the rest of the view up to its top edge.
TEST(Rendering, ASkyStripFillsATallViewAboveItOnlyWhenAsked) {
  for (const bool fill : {false, true}) {
    SCOPED_TRACE(fill ? "fillAbove 12" : "no fill");
    test::TestGameOptions o;
    o.width = 720;
    o.height = 1280;
    test::TestGame game(o);
    // The view is 11.25 units wide on 720 pixels, again 64 a unit, and reaches up to y 10. The
    // strip ends at 5.625, so a fill of 12 goes to 17.625, well past the view's top.
    ASSERT_TRUE(game.LoadScene(std::string(R"({"entities": [
      {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5.625, "backgroundColor": "#ff00ff"}]},
      {"name": "Sky", "position": [0, -5.625], "components": [{"type": "ParallaxBackground",
        "sprite": "sprites/bg_sky.json#bg_sky", "verticalFactor": 1, "fillAbove": )") +
                               (fill ? "12" : "0") + R"(, "sortingLayer": "Background"}]}]})"));
    ASSERT_TRUE(game->LastLoadProblems().empty());
    game.Step();
    SDL_Surface* s = Screenshot(game, "tall.png");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->h, 1280);
    int magenta = 0;
    // The strip's top at 5.625 is row 640 - 5.625 * 64 = 280.
    for (int y : {2, 100, 250}) {  // all above the strip's top (window row 280)
      for (int x = 0; x < s->w; x += 7) {
        // Magenta has equal red and blue, so the test reads the same in either byte order.
        if ((Texel(s, x, y) & 0xFFFFFF) == 0xFF00FF) ++magenta;
      }
    }
    // Row 900 is world y (640 - 900) / 64, about -4.06, inside the strip. It is read before the
    // surface is freed.
    const std::uint32_t inStrip = Texel(s, 360, 900);
    SDL_FreeSurface(s);
    EXPECT_NE(inStrip & 0xFFFFFF, 0xFF00FFu) << "the strip itself is not drawn";
    if (fill) EXPECT_EQ(magenta, 0) << "the camera's colour shows above the sky";
    else EXPECT_GT(magenta, 0) << "the strip reaches the top by itself: the case shows nothing";
  }
}

}  // namespace
}  // namespace kb
