/*
 * Follows text from a font file to pixels: fonts are loaded through the game's engine, lines are
 * measured and rendered to surfaces, a cache hands out rendered lines for an SDL renderer, and a
 * scene entity draws one in the world. A failed load is a null font plus a message in the error
 * string. Each test builds its own TestGame, so tests share no game, font or cache.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/TextCache.h"
#include "platform/graphics/TextRenderer.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(Text, FontsLoadFromTheirFileOrSayWhyNot) {
  struct Case {
    const char* path;
    bool loads;
    // Part of the message expected when loading fails; ignored when loads is true.
    const char* error;
  };
  const Case cases[] = {
      {"fonts/DejaVuSans.ttf", true, ""},
      {"project.json", false, "project.json: not a TrueType font"},
      {"fonts/NoSuchFont.ttf", false, "NoSuchFont.ttf"},
  };
  test::TestGame game;
  for (const Case& c : cases) {
    std::string error;
    auto font = Font::LoadAsset(game.engine(), c.path, error);
    EXPECT_EQ(font != nullptr, c.loads) << c.path;
    if (c.loads) {
      ASSERT_NE(font, nullptr);
      EXPECT_NE(font->AtSize(24), nullptr) << "another size from the same bytes";
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
  }
}

TEST(Text, ALineOfCyrillicAndLatinIsDrawnInTheWorld) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Title", "components": [{"type": "TextRenderer", "text": "Кагэбана · Kagebana", "fontSize": 1}]}]})"));
  game.Step();
  game->graphics->Render();
  EXPECT_EQ(game->graphics->Stats().renderers, 1);
  EXPECT_GE(game->graphics->Stats().quads, 1);
  Rect bounds;
  ASSERT_TRUE(game.Find("Title")->GetComponent<TextRenderer>()->WorldBounds(bounds));
  EXPECT_NEAR(bounds.h, 1.0f, 1e-4f);
  // Five is a loose floor: an average of just over 0.26 units a character passes, so exact glyph
  // widths don't matter.
  EXPECT_GT(bounds.w, 5.0f) << "nineteen characters a unit high";
}

TEST(Text, ALineIsKeptForItsFontWhateverTheFontObjectHolds) {
  test::TestGame game;
  std::string error;
  auto font = Font::LoadAsset(game.engine(), "fonts/DejaVuSans.ttf", error);
  // The same file loaded again gives a second font object, so in the lookup below the font is the
  // one thing that differs.
  auto other = Font::LoadAsset(game.engine(), "fonts/DejaVuSans.ttf", error);
  ASSERT_TRUE(font && other) << error;
  TextCache cache;
  SDL_Renderer* renderer = game->graphics->sdlRenderer();
  const TextCache::Line* first = cache.Get(renderer, *font, 20, "Coins");
  ASSERT_NE(first, nullptr);
  // The font object's own fields change (its path grows past the short-string buffer):
  // it is the same font, and its rendered line is found again.
  font->path = std::string(200, 'x');
  // Addresses are compared, not contents: an equal pointer shows that the line was found again,
  // not kept a second time.
  EXPECT_EQ(cache.Get(renderer, *font, 20, "Coins"), first);
  EXPECT_NE(cache.Get(renderer, *other, 20, "Coins"), first) << "another font, another line";
  EXPECT_NE(cache.Get(renderer, *font, 21, "Coins"), first) << "another size, another line";
}

// A line is drawn as wide and as high as it measures, white with its glyphs' coverage in
// the alpha channel; broken UTF-8 and control characters never stop it.
TEST(Text, ALineIsDrawnAsItMeasuresWhateverItsBytes) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  std::string error;
  auto font = Font::LoadAsset(game.engine(), "fonts/DejaVuSans.ttf", error);
  ASSERT_NE(font, nullptr) << error;
  struct Case {
    const char* name;
    std::string text;
    bool drawn;
  };
  const Case cases[] = {
      {"latin", "Coins 125", true},
      {"cyrillic", "Кагэбана", true},
      {"cut short", "ab\xC3", true},            // a lead byte with nothing after it
      {"surrogate", "a\xED\xA0\x80z", true},   // not a character
      {"overlong", "\xC0\xAF", true},           // '/' written long
      {"controls", "a\tb\r\n", true},           // take no room
      {"only controls", "\n\t", false},
      {"spaces", "   ", false},                 // room, but nothing to see: no pixels
  };
  int height = 0;
  for (const Case& c : cases) {
    int w = 0, h = 0;
    ASSERT_TRUE(font->Measure(20, c.text, w, h)) << c.name;
    if (height == 0) height = h;
    EXPECT_EQ(h, height) << c.name << ": every line of a size is as high";
    SDL_Surface* s = font->RenderLine(20, c.text);
    // A line with nothing to see may come back as null or as a blank surface; a blank one still
    // goes through the size and coverage checks.
    if (!c.drawn && !s) continue;
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->w, w) << c.name;
    EXPECT_EQ(s->h, h) << c.name;
    int covered = 0;
    bool white = true;
    for (int y = 0; y < s->h; ++y) {
      // The pitch counts bytes and may exceed w * 4, so the row offset is added to a byte pointer
      // before the cast to 32-bit pixels.
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        // The top byte is alpha, the lower three are colour: 0x80FFFFFF is covered and white,
        // 0x00FFFFFF is white but not covered, and 0x00000000 fails the white check, so empty
        // pixels must be white too.
        covered += (row[x] >> 24) != 0;
        white = white && (row[x] & 0xFFFFFFu) == 0xFFFFFFu;
      }
    }
    SDL_FreeSurface(s);
    EXPECT_EQ(covered > 0, c.drawn) << c.name;
    EXPECT_TRUE(white) << c.name;
  }
  int wNarrow = 0, wWide = 0, h = 0, hBig = 0;
  font->Measure(20, "a\tb", wNarrow, h);
  font->Measure(20, "ab", wWide, h);
  EXPECT_EQ(wNarrow, wWide) << "a tab takes no room";
  // This overwrites wWide, so the width comparison has to come first.
  font->Measure(40, "ab", wWide, hBig);
  EXPECT_GT(hBig, h + h / 2) << "a larger size is a taller line";
  // 20 * 1.16 is 23.2, so whole heights from 22 to 25 pass.
  EXPECT_NEAR(static_cast<double>(h), 20 * 1.16, 2.0) << "DejaVu's line: ascender to descender";
}

}  // namespace
}  // namespace kb
