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

// A label with best fit in a box too small for its text (a villager's line on a phone
// held upright, a count of ten digits in the status display) is set smaller until every
// line lies inside the box; one that fits keeps its size, and without best fit the text
// runs on past the box.
TEST_F(UiTextTest, BestFitShrinksTextUntilItsLinesFitTheBox) {
  const std::string line = "The wind took my mother's charm right across the pit. The old bridge fell years ago.";
  const std::string count = "2147483647 / 2147483647";
  struct Case {
    const char* name;
    const std::string& text;
    bool bestFit, wrap;
    float width, height;
    bool shrinks;
  };
  for (const Case c : {Case{"TooManyLines", line, true, true, 300, 60, true},
                       Case{"RoomEnough", line, true, true, 300, 400, false},
                       Case{"TooWide", count, true, false, 220, 40, true},
                       Case{"PlainTooManyLines", line, false, true, 300, 60, false},
                       Case{"PlainTooWide", count, false, false, 220, 40, false}}) {
    SCOPED_TRACE(c.name);
    Load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Line", "components": [{"type": "UiRect", "size": [)" + std::to_string(c.width) + ", " +
         std::to_string(c.height) + R"(]}, {"type": "TextLabel", "fontSize": 24, "bestFit": )" +
         (c.bestFit ? "true" : "false") + R"(, "wrap": )" + (c.wrap ? "true" : "false") + "}]}]}]}");
    TextLabel& label = Get<TextLabel>("Canvas/Line");
    label.SetText(c.text);
    game.Step();
    const TextLabel::LineCache& cache = label.lineCache();
    ASSERT_FALSE(cache.lines.empty());
    EXPECT_EQ(cache.fittedSize < cache.size, c.shrinks);
    auto font = game->assets().Get<Font>("fonts/DejaVuSans.ttf");
    bool inside = cache.fittedSize * 1.2f * static_cast<float>(cache.lines.size()) <= c.height;
    for (const auto& [offset, length] : cache.lines)
      inside = inside && game->graphics->overlay().MeasureText(c.text.substr(offset, length), font, cache.fittedSize).x <= c.width;
    EXPECT_EQ(inside, c.bestFit);
  }
}

}  // namespace
}  // namespace kb::test
