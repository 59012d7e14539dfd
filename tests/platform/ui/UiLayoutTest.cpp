// Canvas scaling and anchored rectangles: a layout made at 1280x720 holds at other
// screen shapes, and an entity's scale grows a widget around its pivot.

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiRect.h"

namespace kb::test {
namespace {

// The checks are non-fatal, so one bad rectangle reports all its wrong values at once.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.w, w, 0.01f);
  EXPECT_NEAR(r.h, h, 0.01f);
}

TEST(UiLayoutRect, AnchorsPivotAndSizePlaceTheRectangle) {
  const Rect parent{0, 0, 1000, 500};
  struct Case {
    const char* name;
    UiLayoutInput in;
    Rect expected;
  };
  // The pivot sits at its fraction of the anchor span plus the position, and the size is the span
  // plus the given size. Stretched along the bottom: width 1000 - 40 = 960, pivot x 0.5 * 1000 =
  // 500, left edge 500 - 480 = 20. In the last case the width 200 - 400 is negative and is held at
  // 0, so the rectangle collapses onto its pivot at 400 + 0.5 * 200 = 500.
  const Case cases[] = {
      {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {450, 225, 100, 50}},
      {"top-right corner, inset", {{1, 1}, {1, 1}, {1, 1}, {-20, -10}, {100, 50}}, {880, 440, 100, 50}},
      {"bottom-left by its corner", {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 50}}, {30, 40, 100, 50}},
      {"stretched along the bottom", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 60}}, {20, 10, 960, 60}},
      {"fills the parent", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 1000, 500}},
      {"anchors closer than the size is wide", {{0.4f, 0}, {0.6f, 1}, {0.5f, 0.5f}, {0, 0}, {-400, 0}}, {500, 0, 0, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect r = LayoutRect(c.in, parent);
    ExpectRect(r, c.expected.x, c.expected.y, c.expected.w, c.expected.h);
  }
}

TEST(UiCanvasScale, MatchBlendsWidthAndHeight) {
  Canvas canvas;
  struct Case {
    float match;
    Vec2 screen;
    float scale;
  };
  // The width and height ratios are blended by multiplying, not by averaging. At 720x1280 they are
  // 0.5625 and 1.778, and an even match gives the square root of their product, 1, where a plain
  // average would give 1.17. Match 0 uses the width alone and match 1 the height alone. A 0x0
  // screen falls back to 1.
  const Case cases[] = {
      {0.5f, {1280, 720}, 1.0f}, {0.5f, {2560, 1440}, 2.0f}, {0.5f, {720, 1280}, 1.0f},
      {0.0f, {640, 720}, 0.5f},  {1.0f, {640, 720}, 1.0f},   {0.5f, {0, 0}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "match " << c.match << " screen " << c.screen.x << "x" << c.screen.y);
    canvas.match = c.match;
    EXPECT_NEAR(canvas.ScaleFactorFor(c.screen), c.scale, 1e-4f);
  }
  canvas.referenceResolution = {0, 720};  // broken content: pixels as units, no division by zero
  EXPECT_EQ(canvas.ScaleFactorFor({1280, 720}), 1.0f);
}

class UiLayoutTest : public UiTest {};

// Title gives no anchors and relies on the defaults, which centre it.
constexpr const char* kCornerScene = R"({"entities": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
       "pivot": [1, 1], "position": [-20, -20], "size": [100, 50]}]},
    {"name": "Bar", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0],
       "pivot": [0.5, 0], "position": [0, 0], "size": [0, 40]}]},
    {"name": "Title", "components": [{"type": "UiRect", "size": [400, 80]}]}
  ]}]})";

TEST_F(UiLayoutTest, AnchorsKeepWidgetsAtTheirEdgesWhenTheScreenChanges) {
  Load(kCornerScene);
  struct Screen {
    const char* name;
    Vec2 size;
  };
  const Screen screens[] = {{"16:9", {1280, 720}}, {"4:3", {960, 720}}, {"tall phone", {720, 1280}},
                            {"large 16:9", {2560, 1440}}, {"ultra wide", {2520, 1080}}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    ui().SetScreenSizeOverride(s.size);
    game.Step();
    // The scale is read from the canvas, so this test checks placement and leaves the scale itself
    // to the test above. At 2560x1440 both ratios are 2, so Pause is 200 wide and its right edge
    // lies at 2560 - 40 = 2520.
    const float k = Get<Canvas>("Canvas").ScaleFactor();
    const Rect pause = Get<UiRect>("Canvas/Pause").ScreenRect();
    EXPECT_NEAR(pause.x + pause.w, s.size.x - 20 * k, 0.01f);  // right edge, inset
    EXPECT_NEAR(pause.y, 20 * k, 0.01f);                        // top edge, inset (screen y runs down)
    EXPECT_NEAR(pause.w, 100 * k, 0.01f);
    const Rect bar = Get<UiRect>("Canvas/Bar").ScreenRect();
    ExpectRect(bar, 0, s.size.y - 40 * k, s.size.x, 40 * k);    // the whole bottom edge
    const Rect title = Get<UiRect>("Canvas/Title").ScreenRect();
    EXPECT_NEAR(title.x + title.w / 2, s.size.x / 2, 0.01f);    // still centred
    EXPECT_NEAR(title.y + title.h / 2, s.size.y / 2, 0.01f);
  }
}

TEST_F(UiLayoutTest, EntityScaleGrowsAWidgetAndItsChildrenAroundThePivot) {
  Load(R"({"entities": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Name", "scale": [2, 2], "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "position": [100, 100], "size": [200, 50]}], "children": [
        {"name": "Shadow", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
           "pivot": [1, 1], "size": [20, 10]}]}
      ]}
    ]}]})");
  // The pivot is the bottom-left corner, so (100, 100) stays put while 200x50 becomes 400x100.
  ExpectRect(Get<UiRect>("Canvas/Name").CanvasRect(), 100, 100, 400, 100);
  // The child keeps to its parent's top-right corner and doubles too.
  ExpectRect(Get<UiRect>("Canvas/Name/Shadow").CanvasRect(), 460, 180, 40, 20);
}

TEST_F(UiLayoutTest, InactivePanelsAreNotLaidOutOrHit) {
  Load(R"({"entities": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "active": false, "components": [{"type": "UiRect", "size": [400, 400]},
         {"type": "Image"}]}
    ]}]})");
  EXPECT_FALSE(ui().IsOverUi({640, 360}));
  game->FindPath("Canvas/Panel")->SetActive(true);
  // The panel is laid out in this frame, before the hit tests ask for it. Centred and 400 square,
  // it spans x 440 to 840 and y 160 to 560, so it holds the screen centre but not (100, 100).
  game.Step();
  EXPECT_TRUE(ui().IsOverUi({640, 360}));
  EXPECT_FALSE(ui().IsOverUi({100, 100}));
}

}  // namespace
}  // namespace kb::test
