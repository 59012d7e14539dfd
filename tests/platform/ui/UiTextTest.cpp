// Text labels: lines break at "\n" and at spaces where the text would pass the label's
// width, each line within it (a single long word overflows rather than being cut).

#include <gtest/gtest.h>

#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

class UiTextTest : public UiTest {
 protected:
  std::vector<std::string> LinesOf(const std::string& text, float width) {
    Load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Line", "components": [{"type": "UiRect", "size": [)" + std::to_string(width) + R"(, 300]},
        {"type": "TextLabel", "fontSize": 24}]}]}]})");
    TextLabel& label = Get<TextLabel>("Canvas/Line");
    label.SetText(text);
    game.Step();
    std::vector<std::string> lines;
    for (const auto& [offset, length] : label.lineCache().lines) lines.push_back(text.substr(offset, length));
    return lines;
  }
  float Width(const std::string& line) {
    auto font = game->assets().Get<Font>("fonts/DejaVuSans.ttf");
    return game->graphics->overlay().MeasureText(line, font, 24.0f).x;
  }
};

TEST_F(UiTextTest, LinesBreakAtSpacesWithinTheWidth) {
  const std::string text = "the ninja climbs the old cedar and waits for the patrol to pass";
  const std::vector<std::string> lines = LinesOf(text, 260);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(Width(line), 260.0f) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text) << "no word lost or cut";
}

TEST_F(UiTextTest, NewlinesAlwaysBreakAndALongWordOverflows) {
  EXPECT_EQ(LinesOf("Paused\nPress Esc", 1000), (std::vector<std::string>{"Paused", "Press Esc"}));
  EXPECT_EQ(LinesOf("Kagebanaaaaaaaaaaaaaaaaaaaaaaa", 60), std::vector<std::string>{"Kagebanaaaaaaaaaaaaaaaaaaaaaaa"});
}

// A label with best fit in a box too short for its wrapped lines (a villager's line on a
// phone held upright) is set smaller until every line lies inside the box; one that
// fits keeps its size, and without best fit the lines run on below.
TEST_F(UiTextTest, BestFitShrinksTextUntilItsLinesFitTheBox) {
  const std::string text = "The wind took my mother's charm right across the pit. The old bridge fell years ago.";
  struct Case {
    bool bestFit;
    float height;
    bool shrinks;
  };
  for (const Case c : {Case{true, 60, true}, Case{true, 400, false}, Case{false, 60, false}}) {
    SCOPED_TRACE(std::string(c.bestFit ? "best fit" : "plain") + " in " + std::to_string(c.height));
    Load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Line", "components": [{"type": "UiRect", "size": [300, )" + std::to_string(c.height) + R"(]},
        {"type": "TextLabel", "fontSize": 24, "bestFit": )" + (c.bestFit ? "true" : "false") + "}]}]}]}");
    TextLabel& label = Get<TextLabel>("Canvas/Line");
    label.SetText(text);
    game.Step();
    const TextLabel::LineCache& cache = label.lineCache();
    ASSERT_FALSE(cache.lines.empty());
    EXPECT_EQ(cache.fittedSize < cache.size, c.shrinks);
    const float height = cache.fittedSize * 1.2f * static_cast<float>(cache.lines.size());
    if (c.bestFit) EXPECT_LE(height, cache.height);
    else EXPECT_GT(height, cache.height);
  }
}

}  // namespace
}  // namespace kb::test
