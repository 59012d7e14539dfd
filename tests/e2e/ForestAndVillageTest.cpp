// The bamboo forest's and the village's own promises: each false wall gives way to the
// ninja and announces its nook once; the forest's tunnel is dark while the ninja is in
// it; and the village's recorded run gives the red kite quest, fetches the kite from the
// watchtower and is paid for it once, on the way to the exit.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/graphics/Light2D.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "progression/PlayerInventory.h"
#include "support/TestGame.h"
#include "world/NPC.h"

namespace kb {
namespace {

struct SecretNook {
  const char* scene;
  Vec2 start;       ///< where the ninja stands before walking in
  KeyCode toward;   ///< the way into the nook
  float inside;     ///< the nook begins past this x, seen from the start
};

std::ostream& operator<<(std::ostream& out, const SecretNook& nook) { return out << nook.scene; }

class SecretNookTest : public testing::TestWithParam<SecretNook> {};

TEST_P(SecretNookTest, TheFalseWallGivesWayToTheNinjaAndTheNookIsAnnouncedOnce) {
  const SecretNook& nook = GetParam();
  const KeyCode back = nook.toward == KeyCode::D ? KeyCode::A : KeyCode::D;
  test::TestGame game{test::TestGameOptions{.seed = 2}};
  ASSERT_TRUE(game->LoadSceneNow(nook.scene));
  game.Step(2);
  Entity* panel = game->FindPath("Secret Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(game.Find("False Wall"), nullptr);
  EXPECT_FALSE(panel->activeSelf());
  auto walk = [&](KeyCode key, float seconds) {
    game->input->QueueEvent(InputEvent::Key(key, true));
    game.StepSeconds(seconds);
    game->input->QueueEvent(InputEvent::Key(key, false));
    game.Step(2);
  };
  // The wall is no wall: the ninja walks from the open ground into the nook.
  game.Find("Player")->GetComponent<PhysicsBody>()->SetPosition(nook.start);
  walk(nook.toward, 0.8f);
  const float x = game.Find("Player")->Position().x;
  EXPECT_TRUE(nook.toward == KeyCode::D ? x > nook.inside : x < nook.inside) << "the false wall stopped the ninja at " << x;
  EXPECT_TRUE(panel->activeSelf()) << "the nook was not announced";
  EXPECT_EQ(game.Find("Secret Nook"), nullptr);
  EXPECT_EQ(game.Find("False Wall"), nullptr) << "the false wall still hides the nook";
  game.StepSeconds(3.0f);
  EXPECT_FALSE(panel->activeSelf());
  // Walking out and in again finds nothing new.
  walk(back, 0.8f);
  walk(nook.toward, 0.8f);
  EXPECT_FALSE(panel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Levels, SecretNookTest,
                         testing::Values(SecretNook{"Level 2", {27.5f, 4.68f}, KeyCode::D, 31.0f},
                                         SecretNook{"Level 3", {85.5f, 4.68f}, KeyCode::A, 82.0f}),
                         [](const testing::TestParamInfo<SecretNook>& info) {
                           return std::string("Level") + info.param.scene[6];
                         });

TEST(ForestTest, TheTunnelUnderTheBankIsDarkAndTheForestLightAgainBeyondIt) {
  test::TestGame game{test::TestGameOptions{.seed = 2}};
  ASSERT_TRUE(game.PlayRecording("Level 2", "level2_exit.txt"));
  Light2D* light = game.Find("GLOBAL LIGHT")->GetComponent<Light2D>();
  const float daylight = light->intensity;
  float brightestInTunnel = 0.0f;
  bool wasInTunnel = false;
  for (int frame = 1; frame <= 1300 && game.log().Count("LEVEL COMPLETE") == 0; ++frame) {
    game.Step();
    const Vec2 p = game.Find("Player")->Position();
    if (p.x > 45.0f && p.x < 63.0f && p.y < 8.0f) {
      wasInTunnel = true;
      brightestInTunnel = std::max(brightestInTunnel, light->intensity);
    }
  }
  ASSERT_TRUE(wasInTunnel) << "the run never went through the tunnel";
  EXPECT_LT(brightestInTunnel, daylight * 0.5f) << "the tunnel was lit like the forest";
  EXPECT_EQ(game.log().Count("LEVEL COMPLETE"), 1);
  EXPECT_FLOAT_EQ(light->intensity, daylight) << "the forest stayed dark after the tunnel";
}

TEST(VillageTest, TheRecordedRunFetchesTheKiteForTomoeAndIsPaidOnceOnTheWayToTheExit) {
  test::TestGame game{test::TestGameOptions{.seed = 3}};
  ASSERT_TRUE(game.PlayRecording("Level 3", "level3_exit.txt"));
  const auto coins = [&] { return game->store().GetInt(PlayerInventory::CoinsKey, 0); };
  int startedAt = 0, fetchedAt = 0, paidAt = 0, exitAt = 0, coinsBeforePay = 0, coinsAfterPay = 0;
  for (int frame = 1; frame <= 1800 && !exitAt; ++frame) {
    const int before = coins();
    game.Step();
    if (!startedAt && game.log().Count("Quest 'The Red Kite' started.") > 0) startedAt = frame;
    if (!fetchedAt && game.log().Count("Quest 'The Red Kite' completed.") > 0) fetchedAt = frame;
    if (!paidAt && game.log().Count("Квест выполнен.") > 0) {
      paidAt = frame;
      coinsBeforePay = before;
      coinsAfterPay = coins();
    }
    if (game.log().Count("LEVEL COMPLETE") > 0) exitAt = frame;
  }
  ASSERT_GT(startedAt, 0) << "Tomoe never gave the quest";
  ASSERT_GT(fetchedAt, startedAt) << "the kite was not fetched after the quest was given";
  ASSERT_GT(paidAt, fetchedAt) << "Tomoe never saw the kite back";
  EXPECT_GT(exitAt, paidAt) << "the run did not reach the exit";
  EXPECT_EQ(coinsAfterPay - coinsBeforePay, 5) << "Tomoe's thanks are five coins";
  EXPECT_FALSE(game.Find("Red Kite")->activeSelf());
  EXPECT_EQ(game.log().Count("Quest 'The Red Kite' started."), 1);
  EXPECT_EQ(game.log().Count("Квест выполнен."), 1) << "paid twice";

  // Playing the village again in the same run: the kite was fetched, so it is not up on
  // the watchtower to be fetched again, and Tomoe speaks of it as done.
  ASSERT_TRUE(game->LoadSceneNow("Level 3"));
  game.Step(2);
  EXPECT_FALSE(game.Find("Red Kite")->activeSelf()) << "the fetched kite is back on the tower";
  const NPC* tomoe = game.Find("Grandma Tomoe")->GetComponent<NPC>();
  ASSERT_FALSE(tomoe->dialogues.empty());
  EXPECT_EQ(tomoe->dialogues.front(), "The red kite! Sora will be so happy.");
}

}  // namespace
}  // namespace kb
