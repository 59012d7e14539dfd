#include <gtest/gtest.h>

#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/graphics/ViewLayout.h"
#include "platform/ui/UiRect.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// A camera at the origin and a phone-style set of buttons pinned to the corners and
// edges of the screen.
const char* kScene = R"({"entities": [
  {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5.625}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5}], "children": [
    {"name": "Pause", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-16, -16], "size": [96, 96]}]},
    {"name": "Stick", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [24, 24], "size": [220, 220]}]},
    {"name": "Jump", "components": [{"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "position": [-24, 24], "size": [140, 140]}]},
    {"name": "Status", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [16, -16], "size": [300, 60]}]},
    {"name": "Title", "components": [{"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "position": [0, -8], "size": [400, 50]}]}
  ]}
]})";

struct WindowCase {
  int w, h;
  float scale;        // window pixels per art pixel
  int viewW, viewH;   // art pixels shown
};

// 32 art pixels per world unit: 640x360 is 20 x 11.25 units.
const WindowCase kWindows[] = {
    {1280, 720, 2.0f, 640, 360},   // designed 16:9
    {1920, 1080, 3.0f, 640, 360},
    {1366, 768, 2.0f, 683, 384},   // a little more of everything, still whole pixels
    {800, 600, 2.0f, 400, 300},    // 4:3: 2x is nearer the designed height than 1x
    {720, 1280, 2.0f, 360, 640},   // phone upright: playable width, more above and below
    {1080, 2340, 3.0f, 360, 780},
};

TEST(ViewLayout, FillsEveryWindowShapeAtAWholeScale) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    test::TestGameOptions o;
    o.width = c.w;
    o.height = c.h;
    test::TestGame game(o);
    ASSERT_TRUE(game.LoadScene(kScene));
    game.Step(1);
    Graphics& g = *game->graphics;
    const ViewLayout v = g.View();
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_EQ(v.width, c.viewW);
    EXPECT_EQ(v.height, c.viewH);

    // No bars: the picture covers the whole window.
    const Rect picture = v.Picture(c.w, c.h);
    EXPECT_FLOAT_EQ(picture.x, 0.0f);
    EXPECT_FLOAT_EQ(picture.y, 0.0f);
    EXPECT_FLOAT_EQ(picture.w, static_cast<float>(c.w));
    EXPECT_FLOAT_EQ(picture.h, static_cast<float>(c.h));

    // The world shown keeps 32 art pixels per unit, centred on the camera.
    Camera* cam = Camera::Main(game.engine());
    ASSERT_NE(cam, nullptr);
    const Rect world = cam->ViewRect();
    EXPECT_NEAR(world.w, c.viewW / 32.0f, 1e-4f);
    EXPECT_NEAR(world.h, c.viewH / 32.0f, 1e-4f);
    EXPECT_NEAR(world.x + world.w * 0.5f, 0.0f, 1e-4f);
    EXPECT_NEAR(world.y + world.h * 0.5f, 0.0f, 1e-4f);
    // The screen's corners are the view's corners.
    const Vec2 topLeft = cam->ScreenToWorld({0.0f, 0.0f});
    EXPECT_NEAR(topLeft.x, world.x, 0.05f);
    EXPECT_NEAR(topLeft.y, world.y + world.h, 0.05f);

    // Every anchored widget lies inside the picture (in the UI's units).
    const Vec2 p0 = g.overlay().FromWindow({picture.x, picture.y});
    const Vec2 p1 = g.overlay().FromWindow({picture.x + picture.w, picture.y + picture.h});
    for (const char* name : {"Pause", "Stick", "Jump", "Status", "Title"}) {
      SCOPED_TRACE(name);
      const Rect r = game.Find(name)->GetComponent<UiRect>()->ScreenRect();
      ASSERT_GT(r.w, 0.0f);
      EXPECT_GE(r.x, p0.x);
      EXPECT_GE(r.y, p0.y);
      EXPECT_LE(r.x + r.w, p1.x + 0.01f);
      EXPECT_LE(r.y + r.h, p1.y + 0.01f);
    }
  }
}

TEST(ViewLayout, OddSizesOverhangByLessThanAnArtPixelAndTinyWindowsShrink) {
  struct Case { int w, h; float scale; };
  const Case cases[] = {
      {1281, 721, 2.0f},  // one pixel too many each way: the view overhangs, centred
      {1000, 1000, 3.0f},
      {2560, 1080, 3.0f},  // ultrawide: designed height, much more at the sides
      {300, 200, 200.0f / 288.0f},  // smaller than the minimum view: a fractional fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const ViewLayout v = ComputeViewLayout(c.w, c.h, ViewSettings{});
    EXPECT_NEAR(v.scale, c.scale, 1e-4f);
    EXPECT_GE(v.width, 320 * (c.w >= 320 ? 1 : 0));
    EXPECT_LE(v.x, 0.0f);
    EXPECT_LE(v.y, 0.0f);
    EXPECT_GT(v.x, -v.scale);
    EXPECT_GT(v.y, -v.scale);
    EXPECT_GE(v.x + v.w, static_cast<float>(c.w));
    EXPECT_GE(v.y + v.h, static_cast<float>(c.h));
    EXPECT_LT(v.w - c.w, v.scale + 0.5f);
  }
}

}  // namespace
}  // namespace kb
