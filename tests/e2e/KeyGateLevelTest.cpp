// Level 8, the key gate: the gate under the temple's tower holds a ninja without the
// key and says so; the recorded run fetches the key from behind the gate keeper on the
// gallery, finds the nook behind the tower's loose wall, and only then passes the gate.

#include <gtest/gtest.h>

#include <fstream>

#include "e2e/KeyLevelFixture.h"
#include "enemies/EnemyHealth.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "support/TestGame.h"
#include "world/EnemyControllerUI.h"
#include "world/GatesController.h"
#include "progression/PlayerInventory.h"
#include "world/Key.h"

namespace kb {
namespace {

// Both tests look up entities straight away, relying on the shared fixture to have the level
// running. One walks into the gate without a key and checks that it holds; the other plays the
// full recording and checks the order of keeper, key, gate and passage by the first frame each is
// seen.
class KeyGateLevelTest : public test::KeyLevelFixture {
 protected:
  KeyGateLevelTest() : KeyLevelFixture("Level 8", 8) {}
};

TEST_F(KeyGateLevelTest, WithoutTheKeyTheGateHoldsTheNinjaAndSaysWhatItWants) {
  Entity* player = game.Find("Player");
  player->GetComponent<PhysicsBody>()->SetPosition({69.0f, 4.68f});  // in the yard, before the gate
  const std::string input = game.dataDir() + "/run_at_the_gate.txt";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before playback opens it. The d key is never released, which keeps the ninja pushing against
  // the bars to the end.
  std::ofstream(input) << "1 window 1280 720\n5 key down d\n";
  ASSERT_TRUE(game->input->StartPlayback(input));
  Entity* hint = game->FindEntity("Tip Canvas", true);
  ASSERT_NE(hint, nullptr);
  // Two steps end before the key press at frame 5, so the hint is checked while the ninja has not
  // yet walked to the gate.
  game.Step(2);
  EXPECT_FALSE(hint->activeSelf());
  game.Step(180);
  // Together the two bounds pin the ninja between 72.5 and 73.6: far enough to have met the bars,
  // not far enough to have passed them.
  EXPECT_GT(player->Position().x, 72.5f) << "the ninja never reached the gate";
  EXPECT_LT(player->Position().x, 73.6f) << "the bars let the ninja through";
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_FALSE(game.Find("Key Gate")->GetComponent<GatesController>()->isGateOpened);
}

TEST_F(KeyGateLevelTest, TheRecordedRunFetchesTheKeyFindsTheNookAndOnlyThenPassesTheGate) {
  ASSERT_TRUE(game->input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/level8_exit.txt"));
  Ref<EnemyHealth> keeper(game.Find("Gate Keeper")->GetComponent<EnemyHealth>());
  Ref<GatesController> gate(game.Find("Key Gate")->GetComponent<GatesController>());
  Ref<Entity> player = game.Find("Player");
  Ref<Entity> panel = game->FindEntity("Secret Panel", true);
  ASSERT_TRUE(panel);
  int keeperDownAt = 0, keyAt = 0, nookAt = 0, panelAt = 0, gateAt = 0, throughAt = 0;
  for (int frame = 1; frame <= 2000 && !throughAt; ++frame) {
    game.Step();
    ASSERT_TRUE(player) << "the ninja is gone at frame " << frame;
    // An empty reference counts as down too, so the keeper is noted even if its body is already
    // gone.
    if (!keeperDownAt && (!keeper || !keeper->isEnemyAlive)) keeperDownAt = frame;
    if (!keyAt && Key::playerHaveKey) keyAt = frame;
    if (!nookAt && !game.Find("Nook")) nookAt = frame;
    // Latched during the run because the panel must be hidden again by the end, when a single look
    // could not tell that it had ever shown.
    if (!panelAt && panel->activeSelf()) panelAt = frame;
    if (!gateAt && gate->isGateOpened) gateAt = frame;
    if (!throughAt && player->Position().x > 76.0f) throughAt = frame;
  }
  EXPECT_GT(keeperDownAt, 0) << "the gate keeper still stands";
  EXPECT_GT(keyAt, keeperDownAt) << "the key was not taken from behind the keeper";
  // The nook is not tied to the key or the keeper; it only has to be found before the run ends.
  EXPECT_GT(nookAt, 0) << "the nook was not found";
  EXPECT_GE(panelAt, nookAt) << "the secret's panel never came up";
  EXPECT_FALSE(panel->activeSelf()) << "the secret's panel stayed up";
  EXPECT_GT(gateAt, keyAt) << "the gate did not open for the key";
  EXPECT_GT(throughAt, gateAt) << "the ninja never passed the gate";
  EXPECT_GE(game->store().GetInt(PlayerInventory::CoinsKey, 0), 10) << "the gallery and the nook pay";
}

}  // namespace
}  // namespace kb
