// Two recorded runs of the first valley, played headless with a fixed seed: a death in
// the spike pit after the first checkpoint and the respawn from the death screen by
// keyboard; and the pause screen opened and closed by Escape and a gamepad, whose button
// presses never make the ninja jump.

#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "player/Checkpoint.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "support/TestGame.h"

namespace kb {
namespace {

struct RecordedRun {
  explicit RecordedRun(const char* file) : game(test::TestGameOptions{.seed = 7}) {
    EXPECT_TRUE(game.PlayRecording("Level 1", file));
    player = game.Find("Player");
    health = player->GetComponent<PlayerHealth>();
  }
  /// Runs up to and including input frame `frame`.
  void To(int frame) { game.Step(frame - done), done = frame; }
  bool Shown(const char* screen) { return game->FindPath(std::string("Screens/") + screen)->activeSelf(); }
  test::TestGame game;
  Ref<Entity> player;
  PlayerHealth* health = nullptr;
  int done = 0;
};

TEST(Level1ScreensTest, TheNinjaDiesInThePitAndRespawnsAtTheCheckpointByKeyboard) {
  RecordedRun r("level1_checkpoint_respawn.txt");
  r.To(200);
  EXPECT_EQ(r.game.log().Count("ActivateCheckpoint"), 1);
  EXPECT_FALSE(r.health->isPlayerAlive) << "the spikes killed the ninja; it stands at " << r.player->Position().x;
  r.To(299);
  ASSERT_TRUE(r.Shown("Death Screen"));
  EXPECT_TRUE(r.game->FindPath("Screens/Death Screen/Panel/Respawn")->activeSelf());
  EXPECT_EQ(r.game->timeScale(), 0.0f);
  r.To(340);
  EXPECT_FALSE(r.Shown("Death Screen"));
  EXPECT_EQ(r.game->timeScale(), 1.0f);
  ASSERT_TRUE(r.player) << "respawned, not restarted";
  EXPECT_TRUE(r.health->isPlayerAlive);
  EXPECT_EQ(r.health->currentHealth, 100);
  const Vec2 spawn = r.game->FindPath("Checkpoint 1/Spawn Point")->Position();
  EXPECT_NEAR(r.player->Position().x, spawn.x, 0.1f);
  EXPECT_NEAR(r.player->Position().y, 4.68f, 0.1f) << "standing on the ground";
  EXPECT_TRUE(r.game.log().Contains("ResetPlayerState"));
}

TEST(Level1ScreensTest, EscapeAndAGamepadPauseAndResumeWithoutAJump) {
  RecordedRun r("level1_pause_resume.txt");
  auto* movement = r.player->GetComponent<PlayerMovement>();
  r.To(59);
  const float groundY = r.player->Position().y;
  r.To(70);
  EXPECT_TRUE(r.Shown("Pause Screen"));
  EXPECT_EQ(r.game->timeScale(), 0.0f);
  r.To(100);
  EXPECT_FALSE(r.Shown("Pause Screen")) << "Space pressed the focused Resume";
  r.To(125);
  EXPECT_NEAR(r.player->Position().y, groundY, 0.05f) << "and did not jump";
  r.To(140);
  EXPECT_TRUE(r.Shown("Pause Screen"));
  r.To(170);
  EXPECT_FALSE(r.Shown("Pause Screen"));
  EXPECT_EQ(r.game->timeScale(), 1.0f);
  r.To(220);
  EXPECT_TRUE(r.Shown("Pause Screen")) << "Start pauses";
  r.To(290);
  EXPECT_FALSE(r.Shown("Pause Screen")) << "South pressed Resume";
  EXPECT_EQ(r.game->timeScale(), 1.0f);
  EXPECT_NEAR(r.player->Position().y, groundY, 0.05f) << "South is the jump button, yet no jump";
  EXPECT_EQ(movement->jumpsCount, 0);
}

}  // namespace
}  // namespace kb
