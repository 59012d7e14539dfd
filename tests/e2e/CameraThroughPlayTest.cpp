// The camera through real play: the ninja's own body, keys and physics under the first
// level's camera settings. The view leads the way the ninja runs, holds its height
// through a jump on flat ground, and a loaded (or restarted) level shows its first frame
// with the camera already where it settles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/CameraFollow.h"
#include "platform/input/InputSystem.h"
#include "player/PlayerFixture.h"

namespace kb {
namespace {

using test::PlayerFixture;

// Level 1's camera, on the fixture's 40-unit strip of ground (no confiner, so the lead
// is seen whole).
constexpr const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 3],
  "components": [{"type": "Camera", "orthographicSize": 5.625},
    {"type": "CameraFollow", "target": "Player", "offset": [0, 1.4], "damping": [0.25, 0.4],
     "deadZone": [0.6, 0.4], "lookAhead": 2.5, "verticalBand": 6}]})";

struct CameraPlay : PlayerFixture {
  CameraPlay() : PlayerFixture(kCamera) {
    camera = game.Find("Main Camera");
    follow = camera->GetComponent<CameraFollow>();
  }
  float Lead() const { return camera->Position().x - player->Position().x; }
  Entity* camera = nullptr;
  CameraFollow* follow = nullptr;
};

TEST(CameraThroughPlay, AfterASecondOfRunningEachWayTheViewLeadsByTheLookAhead) {
  CameraPlay f;
  f.body->SetPosition({-8.0f, 0.655f});
  f.Step(60);
  EXPECT_NEAR(std::fabs(f.Lead()), 0.0f, 0.7f) << "standing, the view is on the ninja (within its dead zone)";
  f.Key(KeyCode::D, true);
  f.Step(60);
  EXPECT_GT(f.body->Position().x, -2.0f) << "did not run";
  // The view trails the ninja by its dead zone's half width: the lead seen is the
  // look-ahead less that, once the easing has caught up.
  EXPECT_NEAR(f.Lead(), 2.5f - 0.6f, 0.3f);
  f.Key(KeyCode::D, false);
  f.Key(KeyCode::A, true);
  f.Step(60);
  EXPECT_NEAR(f.Lead(), -(2.5f - 0.6f), 0.3f);
  f.Key(KeyCode::A, false);
}

TEST(CameraThroughPlay, AJumpOnFlatGroundLeavesTheViewsHeightAloneAndAnAirJumpComesBack) {
  CameraPlay f;
  f.Step(60);
  const float rest = f.camera->Position().y;
  float lowest = rest, highest = rest, peak = 0.0f;
  auto watch = [&](int frames) {
    lowest = highest = f.camera->Position().y;
    peak = 0.0f;
    for (int i = 0; i < frames; ++i) {
      f.Step();
      lowest = std::min(lowest, f.camera->Position().y);
      highest = std::max(highest, f.camera->Position().y);
      peak = std::max(peak, f.body->Position().y);
    }
  };
  f.Key(KeyCode::D, true);  // while running, as in play
  f.Tap(KeyCode::Space);
  watch(80);
  f.Key(KeyCode::D, false);
  ASSERT_TRUE(f.movement->isOnGround);
  EXPECT_GT(peak, 2.5f) << "the jump did not rise";
  EXPECT_NEAR(highest, rest, 1e-3f);
  EXPECT_NEAR(lowest, rest, 1e-3f);

  // In place, a jump and an air jump rise out of the comfortable band: the view follows up, and after the
  // landing settles back within its dead zone of the height it had.
  f.Tap(KeyCode::Space);
  f.Step(18);
  f.Tap(KeyCode::Space);
  watch(180);
  EXPECT_GT(peak, 4.0f);
  EXPECT_GT(highest, rest + 0.5f);
  EXPECT_GT(lowest, rest - 0.05f) << "dipped below the ground's height";
  EXPECT_NEAR(f.camera->Position().y, rest, 0.4f) << "not back within the dead zone";
}

// The first frame of a level, and of the level started over, has the camera where it
// stays while the ninja stands: no swoop in from the scene's saved camera position.
TEST(CameraThroughPlay, TheFirstFrameOfALoadedOrRestartedLevelHasTheCameraAtItsTarget) {
  test::TestGame game;
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(game->LoadSceneNow("Level 1"));
    game.Step();
    Entity* camera = game.Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    const Vec2 first = camera->Position();
    EXPECT_NEAR(first.x, camera->GetComponent<CameraFollow>()->Center().x, 1e-4f);
    game.Step(90);  // the ninja settles on the ground, the title card passes
    EXPECT_NEAR(camera->Position().x, first.x, 0.05f) << "load " << load;
    EXPECT_NEAR(camera->Position().y, first.y, 0.05f) << "load " << load;
    // Run off before the restart, so the restart must bring the view back at once.
    game->input->QueueEvent(InputEvent::Key(KeyCode::D, true));
    game.Step(60);
    game->input->QueueEvent(InputEvent::Key(KeyCode::D, false));
    game.Step();
    EXPECT_GT(std::fabs(camera->Position().x - first.x), 3.0f);
  }
}

}  // namespace
}  // namespace kb
