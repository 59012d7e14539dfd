// Recorded runs of the gates sandbox, played back headless: the boss arena from the
// entrance to the far side of the key gate, and the drop-through ledges and the updraft.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "enemies/EnemyHealth.h"
#include "platform/input/InputSystem.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "support/TestGame.h"
#include "world/ActivateGatesTrigger.h"
#include "world/EnemyControllerUI.h"
#include "world/GatesController.h"
#include "world/Key.h"

namespace kb {
namespace {

// Plays the recording one step at a time and notes the first frame at which each milestone shows,
// then compares those frames, so the run must not only reach every stage but reach them in order:
// arena shut, movement back, boss down, key dropped, key taken, gate open, ninja through.
TEST(GatesArenaTest, RecordedRunShutsTheArenaDefeatsTheBossTakesTheKeyAndPassesTheGate) {
  // Both values are static and outlive a single game, so they are cleared before this one is
  // built. A key left over from another test would set keyTakenAt at frame 1 and break the order
  // checked below.
  Key::playerHaveKey = false;
  EnemyControllerUI::enemiesQuantity = 0;
  test::TestGame game{test::TestGameOptions{.seed = 1}};
  ASSERT_TRUE(game.PlayRecording("Gates Sandbox", "gates_arena.txt"));
  Ref<Entity> player = game.Find("Player");
  Ref<PlayerMovement> movement(player->GetComponent<PlayerMovement>());
  Ref<ActivateGatesTrigger> arena(game.Find("Arena Entrance")->GetComponent<ActivateGatesTrigger>());
  Ref<EnemyHealth> boss(game.Find("Boss")->GetComponent<EnemyHealth>());
  Ref<GatesController> keyGate(game.Find("Key Gate")->GetComponent<GatesController>());
  const bool trace = std::getenv("KB_TRACE_GATES") != nullptr;

  // Frames count from 1, so 0 means "not seen yet" and doubles as the latch that keeps a later
  // frame from overwriting the first.
  int shutAt = 0, movingAgainAt = 0, bossDownAt = 0, keyDroppedAt = 0, keyTakenAt = 0, gateOpenedAt = 0, throughAt = 0;
  for (int frame = 1; frame <= 2400 && !throughAt; ++frame) {
    game.Step();
    ASSERT_TRUE(player) << "the ninja died at frame " << frame;
    if (arena->gateClosed && !shutAt) shutAt = frame;
    // Movement counts only once the gate has shut, because the ninja also moves before that. If it
    // were still enabled on the shutting frame, both numbers would be equal and the strict
    // comparison below would fail.
    if (shutAt && !movingAgainAt && movement->enabled()) movingAgainAt = frame;
    // The death has to be seen while the boss entity still exists; a reference that has gone empty
    // is not taken as a defeat.
    if (boss && !boss->isEnemyAlive && !bossDownAt) bossDownAt = frame;
    if (!keyDroppedAt && game.Find("Key")) keyDroppedAt = frame;
    if (Key::playerHaveKey && !keyTakenAt) keyTakenAt = frame;
    if (keyGate->isGateOpened && !gateOpenedAt) gateOpenedAt = frame;
    if (player->Position().x > 58.0f && !throughAt) throughAt = frame;
    if (trace && frame % 10 == 0)
      std::printf("frame %d: ninja %.2f %.2f hp %d moving %d | boss %.2f hp %d\n", frame, player->Position().x,
                  player->Position().y, player->GetComponent<PlayerHealth>()->currentHealth, movement->enabled(),
                  boss ? boss->entity().Position().x : 0.0f, boss ? boss->currentHealth : 0);
  }
  EXPECT_GT(shutAt, 0) << "the arena gate never shut";
  EXPECT_GT(movingAgainAt, shutAt) << "movement never came back";
  // At the 60 steps a second implied by the ten-second check below, the ninja gets control back in
  // under one second.
  EXPECT_LT(movingAgainAt - shutAt, 60);
  EXPECT_GT(bossDownAt, movingAgainAt) << "the boss was not defeated";
  EXPECT_GE(keyDroppedAt, bossDownAt) << "no key dropped";
  EXPECT_GE(keyDroppedAt, 600);  // never before the ten-second lookup
  EXPECT_GT(keyTakenAt, keyDroppedAt) << "the key was not taken";
  EXPECT_EQ(EnemyControllerUI::enemiesQuantity, 0);
  EXPECT_GT(gateOpenedAt, keyTakenAt) << "the key gate did not open";
  EXPECT_GT(throughAt, gateOpenedAt) << "the ninja did not pass the key gate";
  EXPECT_EQ(game.Find("Key Gate Bars"), nullptr);
  Key::playerHaveKey = false;
}

// Runs all 300 frames with no early exit, so the peak height in the updraft is still tracked after
// the lift has been noticed.
TEST(GatesArenaTest, RecordedRunDropsThroughALedgeAndRidesTheUpdraft) {
  test::TestGame game{test::TestGameOptions{.seed = 1}};
  ASSERT_TRUE(game.PlayRecording("Gates Sandbox", "gates_ledges_wind.txt"));
  Ref<Entity> player = game.Find("Player");
  const bool trace = std::getenv("KB_TRACE_GATES") != nullptr;
  int onLedgeAt = 0, droppedAt = 0, liftedAt = 0;
  float highestInWind = 0.0f;
  for (int frame = 1; frame <= 300; ++frame) {
    game.Step();
    const Vec2 p = player->Position();
    const bool grounded = player->GetComponent<PlayerMovement>()->isOnGround;
    // Being grounded rules out a jump that merely passes through this box, so the frame marks a
    // real landing on the ledge.
    if (!onLedgeAt && grounded && p.y > 2.5f && p.x > 4.5f && p.x < 7.5f) onLedgeAt = frame;
    // Standing low counts only after the ledge was reached; otherwise the ground at the start of
    // the run would pass as the drop.
    if (onLedgeAt && !droppedAt && grounded && p.y < 1.0f) droppedAt = frame;
    if (droppedAt && p.x > 13.5f && p.x < 17.0f) highestInWind = std::max(highestInWind, p.y);
    if (droppedAt && !liftedAt && p.y > 3.0f && p.x > 13.5f) liftedAt = frame;
    if (trace && frame % 10 == 0) std::printf("frame %d: ninja %.2f %.2f ground %d\n", frame, p.x, p.y, grounded);
  }
  EXPECT_GT(onLedgeAt, 0) << "the ninja never stood on the ledge";
  EXPECT_GT(droppedAt, 90) << "the ninja did not drop through the ledge";
  EXPECT_GT(liftedAt, droppedAt) << "the updraft did not lift the ninja";
  EXPECT_GT(highestInWind, 3.5f);  // far above a standing jump from the ground's push alone
}

}  // namespace
}  // namespace kb
