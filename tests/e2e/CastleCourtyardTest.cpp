// Level 10, the castle courtyard: from a fresh save the recorded run walks into the arena,
// which shuts behind the ninja and wakes the oni general to the fight music; one cut from
// a hay stack fells him, the counter reaches 0, the key drops where he fell, the arena
// opens, and the key gate passes the ninja to the keep. A key carried in from an earlier
// level does not open the way past a general still standing.

#include <gtest/gtest.h>

#include <fstream>

#include "e2e/KeyLevelFixture.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemyMovement.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerHealth.h"
#include "presentation/AudioManager.h"
#include "support/TestGame.h"
#include "world/ActivateGatesTrigger.h"
#include "world/EnemyControllerUI.h"
#include "world/GatesController.h"
#include "world/Key.h"

namespace kb {
namespace {

class CastleCourtyardTest : public test::KeyLevelFixture {
 protected:
  CastleCourtyardTest() : KeyLevelFixture("Level 10", 10) {}
};

TEST_F(CastleCourtyardTest, TheRecordedRunBeatsTheGeneralFromTheHayAndLeavesThroughTheKeyGate) {
  ASSERT_TRUE(game->input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/level10_exit.txt"));
  Ref<EnemyHealth> boss(game.Find("Boss")->GetComponent<EnemyHealth>());
  Ref<ActivateGatesTrigger> arena(game.Find("Arena Entrance")->GetComponent<ActivateGatesTrigger>());
  Ref<GatesController> gate(game.Find("Key Gate")->GetComponent<GatesController>());
  Ref<PlayerHealth> health(game.Find("Player")->GetComponent<PlayerHealth>());
  Ref<AudioSource> fightMusic(game.Find("Audio Manager")->GetComponent<AudioManager>()->music[1].Get());
  ASSERT_TRUE(boss && arena && gate && health && fightMusic);
  game.Step();
  EXPECT_EQ(boss->currentHealth, 110) << "10 and 10 a level";
  EXPECT_EQ(game->FindPath("Enemy Counter/Panel/Count")->GetComponent<TextLabel>()->text, "1");

  int shutAt = 0, musicAt = 0, downAt = 0, keyDropAt = 0, keyAt = 0, reopenAt = 0, gateAt = 0, nookAt = 0, doneAt = 0;
  int healthAtTheFight = 0;
  for (int frame = 2; frame <= 2400 && !doneAt; ++frame) {
    game.Step();
    ASSERT_TRUE(health && health->currentHealth > 0) << "the ninja fell at frame " << frame;
    if (!shutAt && arena->gateClosed) shutAt = frame;
    if (!musicAt && fightMusic->IsPlaying()) musicAt = frame;
    if (!downAt && (!boss || !boss->isEnemyAlive)) downAt = frame, healthAtTheFight = health->currentHealth;
    if (!keyDropAt && game.Find("Key")) keyDropAt = frame;
    if (!keyAt && Key::playerHaveKey) keyAt = frame;
    if (shutAt && !reopenAt && !arena->gateClosed) reopenAt = frame;
    if (!gateAt && gate->isGateOpened) gateAt = frame;
    if (!nookAt && !game.Find("Nook")) nookAt = frame;
    if (game.log().Count("LEVEL COMPLETE") > 0) doneAt = frame;
  }
  EXPECT_GT(nookAt, 0) << "the store room under the rampart was not found";
  EXPECT_GT(shutAt, nookAt) << "the arena never shut behind the ninja";
  EXPECT_GT(musicAt, shutAt) << "the fight music never started";
  EXPECT_GT(downAt, musicAt) << "the general still stands";
  EXPECT_EQ(healthAtTheFight, 100) << "one cut from the hay, before his own blow";
  EXPECT_EQ(EnemyControllerUI::enemiesQuantity, 0);
  EXPECT_EQ(game->FindPath("Enemy Counter/Panel/Count")->GetComponent<TextLabel>()->text, "0");
  EXPECT_GE(keyDropAt, downAt) << "no key dropped";
  EXPECT_GE(reopenAt, downAt) << "the arena never opened again";
  EXPECT_GT(keyAt, keyDropAt) << "the key was not taken";
  EXPECT_GT(gateAt, keyAt) << "the key gate did not open";
  EXPECT_GT(doneAt, gateAt) << "the keep's door was never reached";
}

// The last checkpoint stands inside the arena: a ninja cut down by the general rises
// there, behind the shut gate, with the fight still on, rather than outside a gate that
// no longer opens.
TEST_F(CastleCourtyardTest, FallingInTheArenaRespawnsInsideItWithTheFightStillOn) {
  ASSERT_TRUE(game->input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/level10_exit.txt"));
  game.Step(640);  // in the west hay stack, the general on his way
  Entity* player = game.Find("Player");
  ASSERT_TRUE(game.Find("Arena Entrance")->GetComponent<ActivateGatesTrigger>()->gateClosed);
  player->GetComponent<PlayerHealth>()->TakeDamage(1000);
  Entity* deathScreen = game->FindPath("Screens/Death Screen");
  ASSERT_NE(deathScreen, nullptr);
  for (int i = 0; i < 600 && !deathScreen->activeSelf(); ++i) game.Step();
  ASSERT_TRUE(deathScreen->activeSelf());
  Entity* respawn = game->FindPath("Screens/Death Screen/Panel/Respawn");
  ASSERT_NE(respawn, nullptr);
  ASSERT_TRUE(respawn->ActiveInHierarchy()) << "no checkpoint was lit on the way in";
  respawn->GetComponent<Button>()->Click();
  game.Step(5);
  EXPECT_FALSE(deathScreen->activeSelf());
  EXPECT_EQ(player->GetComponent<PlayerHealth>()->currentHealth, 100);
  EXPECT_GT(player->Position().x, 45.5f) << "risen outside the arena";
  EXPECT_LT(player->Position().x, 52.0f);
  EXPECT_TRUE(game.Find("Arena Entrance")->GetComponent<ActivateGatesTrigger>()->gateClosed);
  ASSERT_NE(game.Find("Boss"), nullptr);
  EXPECT_TRUE(game.Find("Boss")->GetComponent<EnemyHealth>()->isEnemyAlive);
}

// Cut down just past the entrance, before the lantern inside: the ninja rises at the
// yard's lantern, outside the shut arena. The arena opens and waits for it again: the
// general back asleep at his post, the bars down, the castle music back; walking in
// shuts it once more.
TEST_F(CastleCourtyardTest, FallingBeforeTheArenasLanternReopensTheArenaForTheNinjaRisingInTheYard) {
  ASSERT_TRUE(game->input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/level10_exit.txt"));
  auto* entrance = game.Find("Arena Entrance")->GetComponent<ActivateGatesTrigger>();
  Entity* player = game.Find("Player");
  Entity* boss = game.Find("Boss");
  const Vec2 post = boss->Position();
  for (int i = 0; i < 1200 && !entrance->gateClosed; ++i) game.Step();
  ASSERT_TRUE(entrance->gateClosed);
  ASSERT_LT(player->Position().x, 48.5f) << "the arena's lantern is lit already";
  player->GetComponent<PlayerHealth>()->TakeDamage(1000);
  Entity* deathScreen = game->FindPath("Screens/Death Screen");
  for (int i = 0; i < 600 && !deathScreen->activeSelf(); ++i) game.Step();
  ASSERT_TRUE(deathScreen->activeSelf());
  game->FindPath("Screens/Death Screen/Panel/Respawn")->GetComponent<Button>()->Click();
  game.Step(90);  // the gate's opening clip has run
  EXPECT_LT(player->Position().x, 40.0f) << "risen in the yard";
  EXPECT_FALSE(entrance->gateClosed);
  EXPECT_FALSE(game->FindPath("Arena Gate/Bars")->activeSelf());
  EXPECT_FALSE(boss->GetComponent<EnemyMovement>()->enabled());
  EXPECT_NEAR(boss->Position().x, post.x, 0.05f);
  EXPECT_TRUE(game->FindPath("Audio Manager/Music 0")->GetComponent<AudioSource>()->IsPlaying());
  EXPECT_FALSE(game->FindPath("Audio Manager/Music 1")->GetComponent<AudioSource>()->IsPlaying());

  player->GetComponent<PhysicsBody>()->SetPosition({47.0f, 4.7f});
  game.Step(60);
  EXPECT_TRUE(entrance->gateClosed);
  EXPECT_TRUE(boss->GetComponent<EnemyMovement>()->enabled());
  EXPECT_TRUE(game->FindPath("Arena Gate/Bars")->activeSelf());
  EXPECT_FALSE(game->FindPath("Audio Manager/Music 0")->GetComponent<AudioSource>()->IsPlaying());
  EXPECT_TRUE(game->FindPath("Audio Manager/Music 1")->GetComponent<AudioSource>()->IsPlaying());
}

TEST_F(CastleCourtyardTest, AKeyFromAnEarlierLevelDoesNotOpenTheGateWhileTheGeneralStands) {
  Key::playerHaveKey = true;  // the key gate of Level 8, taken earlier in the run
  game.Step(2);
  Entity* player = game.Find("Player");
  player->GetComponent<PhysicsBody>()->SetPosition({76.0f, 4.68f});  // slipped past him somehow
  const std::string input = game.dataDir() + "/run_to_the_gate.txt";
  std::ofstream(input) << "1 window 1280 720\n5 key down d\n";
  ASSERT_TRUE(game->input->StartPlayback(input));
  game.Step(120);
  EXPECT_FALSE(game.Find("Key Gate")->GetComponent<GatesController>()->isGateOpened);
  EXPECT_LT(player->Position().x, 79.2f) << "the bars let the ninja through";
  EXPECT_TRUE(game->FindEntity("Tip Canvas", true)->activeSelf());
}

}  // namespace
}  // namespace kb
