// The first valley played from a recording, headless with a fixed seed: the ninja runs
// through the meadow taking coins and a bundle of shurikens while the status display
// counts them, goes on to the pit guard's hay stack, hides while the guard walks up and
// turns back without seeing it, comes out and climbs the ladder away.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "enemies/EnemyMovement.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerHealth.h"
#include "player/PlayerStealth.h"
#include "progression/PlayerInventory.h"
#include "progression/PlayerStats.h"
#include "screens/PlayerStatusUI.h"
#include "support/TestGame.h"

namespace kb {
namespace {

const std::string kRecording = std::string(KB_TESTS_DIR) + "/data/level1_stealth.txt";

TEST(Level1StealthRouteTest, CoinsAndABundleCountedThenHiddenFromThePassingGuardAndOut) {
  test::TestGame game{test::TestGameOptions{.seed = 7}};
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  ASSERT_TRUE(game->input->StartPlayback(kRecording));
  Ref<Entity> player = game.Find("Player");
  Ref<Entity> guard = game.Find("Pit Guard");
  ASSERT_TRUE(player && guard);
  auto* stealth = player->GetComponent<PlayerStealth>();
  auto* sight = guard->GetComponent<EnemyMovement>();
  auto* health = player->GetComponent<PlayerHealth>();
  const bool trace = std::getenv("KB_TRACE_STEALTH") != nullptr;

  std::string error;
  auto& inventory = *std::dynamic_pointer_cast<PlayerInventory>(
      game->assets().GetDataAsset("data/PlayerInventory.json", error));
  const int coinsBefore = inventory.coins, shurikensBefore = inventory.surikenCurrentQty;

  int firstHidden = 0, lastHidden = 0, chasedFrames = 0, statusChecks = 0;
  float nearestWhileHidden = 1e9f;
  const int frames = 60 * 34;
  for (int frame = 1; frame <= frames; ++frame) {
    game.Step();
    ASSERT_TRUE(player && guard) << "frame " << frame;
    const float distance = std::hypot(player->Position().x - guard->Position().x,
                                      player->Position().y - guard->Position().y);
    if (stealth->isStealthEnabled) {
      if (!firstHidden) firstHidden = frame;
      lastHidden = frame;
      nearestWhileHidden = std::min(nearestWhileHidden, distance);
      EXPECT_EQ(player->layer(), game->project().LayerIndex("PlayerStealth")) << "frame " << frame;
    }
    if (sight->isChasing) ++chasedFrames;
    // The status display follows every pickup, once the in-game UI has come up.
    if (PlayerStatusUI* status = PlayerStatusUI::instance; status && status->entity().ActiveInHierarchy()) {
      ++statusChecks;
      ASSERT_EQ(status->coinsHave->text, std::to_string(inventory.coins)) << "frame " << frame;
      ASSERT_EQ(status->shurikenCurrentQuantity->text,
                std::to_string(inventory.surikenCurrentQty) + " / " + std::to_string(inventory.maxShurikenStorage))
          << "frame " << frame;
    }
    if (frame == 200) {
      // Out of the meadow: three coins of one or two each, and a bundle of three.
      EXPECT_GE(inventory.coins - coinsBefore, 3);
      EXPECT_LE(inventory.coins - coinsBefore, 6);
      EXPECT_EQ(inventory.surikenCurrentQty - shurikensBefore, 3);
      EXPECT_EQ(game->store().GetInt(PlayerInventory::CoinsKey, -1), inventory.coins);
    }
    if (trace && frame % 10 == 0)
      std::printf("frame %d: ninja %.2f %.2f hidden %d zone %d hp %d | guard %.2f chase %d\n", frame,
                  player->Position().x, player->Position().y, stealth->isStealthEnabled, stealth->isInStealthZone,
                  health->currentHealth, guard->Position().x, sight->isChasing);
  }
  EXPECT_GT(statusChecks, 600);
  ASSERT_GT(firstHidden, 0) << "the ninja never hid";
  EXPECT_GT(lastHidden - firstHidden, 60 * 12) << "hidden while the guard came and went";
  EXPECT_LT(nearestWhileHidden, sight->detectionRange) << "the guard came within its sight of the hay stack";
  EXPECT_EQ(chasedFrames, 0) << "the guard never saw the ninja";
  EXPECT_EQ(health->currentHealth, 100);
  // Out again, and away up the ladder.
  EXPECT_FALSE(stealth->isStealthEnabled);
  EXPECT_FALSE(stealth->isInStealthZone);
  EXPECT_EQ(player->layer(), game->project().LayerIndex("Player"));
  EXPECT_GT(player->Position().y, 8.0f);
  EXPECT_EQ(game->store().GetInt(PlayerStats::DamageKey, -1), -1) << "no damage was ever stored";
}

}  // namespace
}  // namespace kb
