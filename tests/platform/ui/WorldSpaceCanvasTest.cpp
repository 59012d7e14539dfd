// A world-space canvas: a small panel centred on its entity in the world, sized in world
// units, following the entity and the camera, never mirrored by a parent's facing.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// The camera shows 11.25 world units top to bottom on a 1280x720 UI screen: 64 pixels
// per unit, the world's origin in the middle of the screen.
const char* kScene = R"({"entities": [
  {"name": "Camera", "components": [{"type": "Camera", "orthographicSize": 5.625}]},
  {"name": "Walker", "position": [2, 1], "scale": [-1, 1], "children": [
    {"name": "Bar", "position": [0, 1], "components": [
      {"type": "Canvas", "renderMode": "WorldSpace", "worldSize": [1, 0.25], "referenceResolution": [40, 10]}],
     "children": [{"name": "Fill", "components": [
       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "size": [0, 0], "pivot": [0, 0.5]}]}]}]}
]})";

TEST(WorldSpaceCanvasTest, StandsOverItsEntityInWorldUnitsAndFollowsIt) {
  test::TestGame game;
  game->ui->SetScreenSizeOverride({1280, 720});
  ASSERT_TRUE(game.LoadScene(kScene));
  game.Step();
  const UiRect* fill = game.Find("Fill")->GetComponent<UiRect>();
  // The bar's centre is at world (2, 2): pixel (768, 232); half a unit wide is 32 pixels,
  // and the fill covers the left half whatever way the walker faces.
  Rect r = fill->ScreenRect();
  EXPECT_NEAR(r.x, 768 - 32, 0.01f);
  EXPECT_NEAR(r.w, 32, 0.01f);
  EXPECT_NEAR(r.y, 232 - 8, 0.01f);
  EXPECT_NEAR(r.h, 16, 0.01f);

  game.Find("Walker")->SetPosition({-1, 1});
  game.Find("Camera")->SetPosition({-1, 0});
  game.Step();
  r = fill->ScreenRect();
  EXPECT_NEAR(r.x, 640 - 32, 0.01f);
}

TEST(WorldSpaceCanvasTest, WithoutACameraThePanelStaysOffTheScreen) {
  test::TestGame game;
  game->ui->SetScreenSizeOverride({1280, 720});
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Bar", "components": [
      {"type": "Canvas", "renderMode": "WorldSpace", "referenceResolution": [40, 10]}],
     "children": [{"name": "Fill", "components": [{"type": "UiRect", "size": [10, 10]}]}]}]})"));
  game.Step();
  const Rect r = game.Find("Fill")->GetComponent<UiRect>()->ScreenRect();
  EXPECT_TRUE(r.x + r.w < 0 || r.y > 720) << r.x << ", " << r.y;
}

}  // namespace
}  // namespace kb
