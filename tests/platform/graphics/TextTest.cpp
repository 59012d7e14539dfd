#include <gtest/gtest.h>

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
  EXPECT_GT(bounds.w, 5.0f) << "nineteen characters a unit high";
}

TEST(Text, ALineIsKeptForItsFontWhateverTheFontObjectHolds) {
  test::TestGame game;
  std::string error;
  auto font = Font::LoadAsset(game.engine(), "fonts/DejaVuSans.ttf", error);
  auto other = Font::LoadAsset(game.engine(), "fonts/DejaVuSans.ttf", error);
  ASSERT_TRUE(font && other) << error;
  TextCache cache;
  SDL_Renderer* renderer = game->graphics->sdlRenderer();
  const TextCache::Line* first = cache.Get(renderer, *font, 20, "Coins");
  ASSERT_NE(first, nullptr);
  // The font object's own fields change (its path grows past the short-string buffer):
  // it is the same font, and its rendered line is found again.
  font->path = std::string(200, 'x');
  EXPECT_EQ(cache.Get(renderer, *font, 20, "Coins"), first);
  EXPECT_NE(cache.Get(renderer, *other, 20, "Coins"), first) << "another font, another line";
  EXPECT_NE(cache.Get(renderer, *font, 21, "Coins"), first) << "another size, another line";
}

}  // namespace
}  // namespace kb
