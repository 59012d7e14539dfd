// Sprites on SDL's software renderer show their source texels exactly: a frame drawn
// 1:1 is its source image pixel for pixel, mirrored or scaled up it is the same texels
// mirrored or repeated, and a scaled sprite cut by the view's edge shows the same texels
// as the part of it inside.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <memory>
#include <string>

#include "platform/graphics/Camera.h"
#include "platform/graphics/internal/ExactCopy.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/SpriteSheet.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// An ABGR8888 surface of an image of the content folder.
SDL_Surface* LoadRgba(const std::string& contentPath) {
  SDL_Surface* loaded = IMG_Load((std::string(KB_CONTENT_DIR) + "/" + contentPath).c_str());
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  return rgba;
}

SDL_Color PixelOf(SDL_Surface* s, int x, int y) {
  const std::uint32_t p = static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  return {static_cast<Uint8>(p & 0xFF), static_cast<Uint8>((p >> 8) & 0xFF), static_cast<Uint8>((p >> 16) & 0xFF),
          static_cast<Uint8>(p >> 24)};
}

// The source texel blended over a black background, as the target shows it.
SDL_Color OverBlack(SDL_Color texel) {
  auto mix = [&](Uint8 c) { return static_cast<Uint8>((c * texel.a + 127) / 255); };
  return {mix(texel.r), mix(texel.g), mix(texel.b), 255};
}

// A headless game whose window is `w` x `h` pixels, a camera at the origin on black.
struct Stage {
  test::TestGame game{test::TestGameOptions{.services = false}};
  Graphics* graphics = nullptr;
  Stage(int w, int h) {
    GraphicsOptions options;
    options.width = w;
    options.height = h;
    graphics = &static_cast<Graphics&>(game->AddService(std::make_unique<Graphics>(game.engine(), options)));
    Entity& cam = game->CreateEntity("Cam");
    cam.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  }
  // The whole window read back as ABGR8888.
  SDL_Surface* Shot() {
    graphics->Render();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(graphics->sdlRenderer(), &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_RenderReadPixels(graphics->sdlRenderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch);
    return s;
  }
};

TEST(ExactTexels, TheSoftwareRendererCopiesWholeTexels) {
  Stage stage(640, 360);
  EXPECT_TRUE(stage.graphics->ExactTexels());
  EXPECT_TRUE(stage.graphics->DrawsAtLogicalSize());
}

TEST(ExactTexels, ASpriteFrameShowsEveryTexelOfItsSource) {
  struct Case {
    const char* what;
    int window;     // window pixels per art pixel (the one scale to the window)
    float scale;    // the sprite's own scale; negative mirrors it
    Vec2 position;  // world units; the frame's pivot
    const char* sprite = "sprites/ninja.json#run_2";
    float alpha = 1.0f;  // the sprite's colour's
    const char* image = "sprites/ninja.png";
  };
  // The sky is opaque all through: it is kept without alpha, and drawn as plain rows.
  const char* sky = "sprites/bg_sky.json#bg_sky";
  const char* skyImage = "sprites/bg_sky.png";
  const Case cases[] = {
      {"1:1 in the view", 1, 1.0f, {0.0f, -2.0f}},
      {"1:1, mirrored", 1, -1.0f, {0.0f, -2.0f}},
      {"1:1, scaled up once to a 1280x720 window", 2, 1.0f, {0.0f, -2.0f}},
      {"scale 2 in the view", 1, 2.0f, {0.0f, -4.0f}},
      {"scale 3, cut by the view's left edge", 1, 3.0f, {-10.1f, -3.0f}},
      {"scale 3, cut by the top edge", 1, 3.0f, {4.0f, 3.7f}},
      {"an opaque image filling the view, 1:1", 2, 1.0f, {0.0f, 0.0f}, sky, 1.0f, skyImage},
      {"an opaque image, mirrored", 1, -1.0f, {0.5f, 0.25f}, sky, 1.0f, skyImage},
      {"an opaque image, half see-through", 1, 1.0f, {0.0f, 0.0f}, sky, 0.5f, skyImage},
      {"an opaque image at scale 2, cut by every edge", 1, 2.0f, {0.3f, 0.2f}, sky, 1.0f, skyImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage stage(640 * c.window, 360 * c.window);
    SpriteRef sprite;
    std::string error;
    ASSERT_TRUE(SpriteRef::Parse(stage.game.engine(), c.sprite, sprite, error)) << error;
    SDL_Surface* source = LoadRgba(c.image);
    ASSERT_NE(source, nullptr);
    const SpriteFrame& f = *sprite.Frame();
    Entity& e = stage.game->CreateEntity("Ninja");
    e.SetLocalPosition(c.position);
    e.SetLocalScale({c.scale, std::fabs(c.scale), 1.0f});
    auto& renderer = e.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.color = {1.0f, 1.0f, 1.0f, c.alpha};
    stage.game.Step();
    SDL_Surface* shot = stage.Shot();
    if (c.sprite != sky) {
      // The ninja's sheet is drawn only as sprites: from its frames' visible boxes, packed.
      EXPECT_NE(sprite.sheet->packedTexture, nullptr);
    } else {
      Uint32 format = 0;
      SDL_QueryTexture(stage.graphics->TextureOf(sprite.sheet), &format, nullptr, nullptr, nullptr);
      EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(format)) << SDL_GetPixelFormatName(format);
    }
    const Uint8 alpha = static_cast<Uint8>(std::lround(c.alpha * 255.0f));
    // Where the frame lands: 32 art pixels per unit, the view 20 x 11.25 units.
    const float k = std::fabs(c.scale);
    const int left = static_cast<int>(std::lround((c.position.x + 10.0f) * 32.0f - f.pivot.x * f.w * k));
    const int top = static_cast<int>(std::lround((5.625f - c.position.y) * 32.0f - (1.0f - f.pivot.y) * f.h * k));
    int wrong = 0, checked = 0;
    for (int y = 0; y < shot->h; ++y) {
      for (int x = 0; x < shot->w; ++x) {
        // The art pixel under this window pixel, and the texel of the frame it shows.
        const int ax = x / c.window, ay = y / c.window;
        const int tx = static_cast<int>(std::floor((ax - left) / k)), ty = static_cast<int>(std::floor((ay - top) / k));
        SDL_Color want{0, 0, 0, 255};
        if (tx >= 0 && ty >= 0 && tx < f.w && ty < f.h) {
          SDL_Color texel = PixelOf(source, f.x + (c.scale < 0 ? f.w - 1 - tx : tx), f.y + ty);
          texel.a = static_cast<Uint8>((texel.a * alpha + 127) / 255);
          want = OverBlack(texel);
        }
        const SDL_Color got = PixelOf(shot, x, y);
        ++checked;
        if (std::abs(got.r - want.r) > 1 || std::abs(got.g - want.g) > 1 || std::abs(got.b - want.b) > 1) {
          if (wrong++ < 3)
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got.r) << "," << int(got.g) << ","
                          << int(got.b) << ", the texel " << tx << "," << ty << " is " << int(want.r) << ","
                          << int(want.g) << "," << int(want.b);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked << " pixels";
    SDL_FreeSurface(shot);
    SDL_FreeSurface(source);
  }
}

TEST(ExactTexels, ACutCopyKeepsEachPixelsTexel) {
  struct Case {
    const char* what;
    CopySpan whole;
    int lo, hi;
  };
  const Case cases[] = {
      {"inside: the copy itself", {0, 8, 10, 16}, 0, 100},
      {"outside", {0, 8, 10, 16}, 30, 100},
      {"cut inside a texel at the low edge", {0, 8, -5, 16}, 0, 100},
      {"cut on a texel's edge", {0, 8, -4, 16}, 0, 100},
      {"cut at both ends", {3, 10, -7, 30}, 0, 17},
      {"one texel across both ends", {0, 1, -4, 12}, 0, 3},
      {"a shrunk copy cut", {0, 9, -2, 6}, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopySpan pieces[3];
    const int n = CutCopySpan(c.whole, c.lo, c.hi, pieces);
    const double k = static_cast<double>(c.whole.dstLen) / c.whole.srcLen;
    // Every pixel inside is covered once, by a piece showing the texel under its centre.
    const int a = std::max(c.whole.dst, c.lo), b = std::min(c.whole.dst + c.whole.dstLen, c.hi);
    int covered = 0;
    for (int i = 0; i < n; ++i) {
      const CopySpan& p = pieces[i];
      ASSERT_GT(p.dstLen, 0);
      ASSERT_GT(p.srcLen, 0);
      EXPECT_GE(p.dst, c.lo);
      EXPECT_LE(p.dst + p.dstLen, c.hi);
      if (i > 0) {
        EXPECT_EQ(p.dst, pieces[i - 1].dst + pieces[i - 1].dstLen) << "pieces meet";
      }
      covered += p.dstLen;
      for (int px : {p.dst, p.dst + p.dstLen - 1}) {
        const int expected = c.whole.src + static_cast<int>(std::floor((px + 0.5 - c.whole.dst) / k));
        if (p.srcLen == 1) {
          EXPECT_EQ(p.src, expected) << "pixel " << px;
        }
      }
    }
    EXPECT_EQ(covered, std::max(0, b - a));
    if (a == c.whole.dst && b == c.whole.dst + c.whole.dstLen) {
      EXPECT_EQ(n, 1);
    }
  }
}

}  // namespace
}  // namespace kb
