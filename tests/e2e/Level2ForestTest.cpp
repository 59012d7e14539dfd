// The bamboo forest's own promises: the false wall at the foot of the bank gives way to
// the ninja and announces the nook behind it once, and the recorded run that drops
// through the bamboo ledges darkens the forest in the tunnel and lights it again outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/graphics/Light2D.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(Level2ForestTest, TheFalseWallGivesWayToTheNinjaAndTheNookIsAnnouncedOnce) {
  test::TestGame game{test::TestGameOptions{.seed = 2}};
  ASSERT_TRUE(game->LoadSceneNow("Level 2"));
  game.Step(2);
  Entity* panel = game->FindPath("Secret Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(game.Find("False Wall"), nullptr);
  EXPECT_FALSE(panel->activeSelf());
  // The wall is no wall: the ninja walks from the forest floor into the nook.
  game.Find("Player")->GetComponent<PhysicsBody>()->SetPosition({27.5f, 4.68f});
  game->input->QueueEvent(InputEvent::Key(KeyCode::D, true));
  game.StepSeconds(0.8f);
  game->input->QueueEvent(InputEvent::Key(KeyCode::D, false));
  game.Step(2);
  EXPECT_GT(game.Find("Player")->Position().x, 31.0f) << "the false wall stopped the ninja";
  EXPECT_TRUE(panel->activeSelf()) << "the nook was not announced";
  EXPECT_EQ(game.Find("Secret Nook"), nullptr);
  EXPECT_EQ(game.Find("False Wall"), nullptr) << "the false wall still hides the nook";
  game.StepSeconds(3.0f);
  EXPECT_FALSE(panel->activeSelf());
  // Walking out and in again finds nothing new.
  game->input->QueueEvent(InputEvent::Key(KeyCode::A, true));
  game.StepSeconds(0.8f);
  game->input->QueueEvent(InputEvent::Key(KeyCode::A, false));
  game->input->QueueEvent(InputEvent::Key(KeyCode::D, true));
  game.StepSeconds(0.8f);
  EXPECT_FALSE(panel->activeSelf());
}

TEST(Level2ForestTest, TheTunnelUnderTheBankIsDarkAndTheForestLightAgainBeyondIt) {
  test::TestGame game{test::TestGameOptions{.seed = 2}};
  ASSERT_TRUE(game->LoadSceneNow("Level 2"));
  ASSERT_TRUE(game->input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/level2_exit.txt"));
  Light2D* light = game.Find("GLOBAL LIGHT")->GetComponent<Light2D>();
  const float daylight = light->intensity;
  float darkestInTunnel = daylight, brightestInTunnel = 0.0f;
  bool wasInTunnel = false;
  for (int frame = 1; frame <= 1300 && game.log().Count("LEVEL COMPLETE") == 0; ++frame) {
    game.Step();
    const Vec2 p = game.Find("Player")->Position();
    if (p.x > 45.0f && p.x < 63.0f && p.y < 8.0f) {
      wasInTunnel = true;
      darkestInTunnel = std::min(darkestInTunnel, light->intensity);
      brightestInTunnel = std::max(brightestInTunnel, light->intensity);
    }
  }
  ASSERT_TRUE(wasInTunnel) << "the run never went through the tunnel";
  EXPECT_LT(brightestInTunnel, daylight * 0.5f) << "the tunnel was lit like the forest";
  EXPECT_EQ(game.log().Count("LEVEL COMPLETE"), 1);
  EXPECT_FLOAT_EQ(light->intensity, daylight) << "the forest stayed dark after the tunnel";
}

}  // namespace
}  // namespace kb
