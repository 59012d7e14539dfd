// A recorded run through the first level, played back headless: run, jump the first
// pit, jump and air-jump onto the high ledge, hop the crate onto the terrace, climb the
// ladder and walk out to the lookout at the top.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/input/InputSystem.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(Level1RouteTest, RecordedRunReachesTheLookout) {
  test::TestGame game{test::TestGameOptions{.seed = 7}};
  ASSERT_TRUE(game.PlayRecording("Level 1", "level1_route.txt"));
  Ref<Entity> player = game.Find("Player");
  Ref<Entity> lookout = game.Find("Lookout");
  ASSERT_TRUE(player && lookout);
  const bool trace = std::getenv("KB_TRACE_ROUTE") != nullptr;
  bool reached = false;
  float highest = 0.0f;
  for (int frame = 1; frame <= 900 && !reached; ++frame) {
    game.Step();
    ASSERT_TRUE(player) << "the level restarted at frame " << frame << " (the player died)";
    const Vec2 p = player->Position();
    highest = std::max(highest, p.y);
    if (trace && (frame % 10 == 0 || std::getenv("KB_TRACE_ALL"))) std::printf("frame %d: %.2f %.2f jumps %d ground %d\n", frame, p.x, p.y, player->GetComponent<PlayerMovement>()->jumpsCount, player->GetComponent<PlayerMovement>()->isOnGround);
    // Standing at the lookout: the body's middle is within a unit above the platform.
    reached = std::fabs(p.x - lookout->Position().x) < 1.0f && p.y > lookout->Position().y &&
              p.y - lookout->Position().y < 1.0f;
  }
  EXPECT_TRUE(reached) << "ended at " << player->Position().x << ", " << player->Position().y;
  EXPECT_TRUE(player->GetComponent<PlayerHealth>()->isPlayerAlive);
  EXPECT_GT(highest, 11.5f);
}

}  // namespace
}  // namespace kb
