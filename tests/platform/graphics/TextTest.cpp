#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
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

}  // namespace
}  // namespace kb
