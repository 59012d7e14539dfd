// The ninja's poses, sounds and dust through real play: poses follow the vertical speed,
// the air jump has its own look, sound and puff, a walk off a ledge falls at once, a run
// into a wall stops the run cycle and a still ninja on a ladder keeps its climbing pose.

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "player/PlayerFixture.h"
#include "player/PlayerHealth.h"
#include "presentation/PlayerMotionFeedback.h"

namespace kb {
namespace {

using test::PlayerFixture;

struct Looks {
  explicit Looks(PlayerFixture& f)
      : animator(*f.player->GetComponent<Animator>()), feedback(*f.player->GetComponent<PlayerMotionFeedback>()) {}
  const std::string& State() const { return animator.CurrentStateName(); }
  Animator& animator;
  PlayerMotionFeedback& feedback;
};

TEST(PlayerMotionFeedbackTest, AJumpRisesThenFallsByItsSpeedAndTheAirJumpHasItsOwnLookSoundAndDust) {
  PlayerFixture f;
  Looks looks(f);
  ASSERT_EQ(looks.State(), "Idle");
  EXPECT_EQ(looks.feedback.lastSound, nullptr) << "a scene starts without a landing";
  ParticleEffect& dust = *looks.feedback.dust;
  ParticleEffect& airDust = *looks.feedback.airJumpDust;

  f.Tap(KeyCode::Space);
  EXPECT_EQ(looks.feedback.lastSound, looks.feedback.jumpSFX.get());
  EXPECT_TRUE(dust.IsAlive()) << "no dust at take-off";
  f.StepUntilAirborne();
  f.Step();
  EXPECT_EQ(looks.State(), "Jump");
  // Still rising well after the jump clip's own length: the pose waits for the speed.
  while (f.body->Velocity().y > 0.3f) {
    EXPECT_EQ(looks.State(), "Jump");
    f.Step();
  }
  f.Step(2);
  EXPECT_EQ(looks.State(), "Fall");

  f.Tap(KeyCode::Space);  // the air jump
  EXPECT_EQ(looks.feedback.lastSound, looks.feedback.airJumpSFX.get());
  EXPECT_TRUE(airDust.IsAlive()) << "no puff under the air jump";
  f.Step();
  EXPECT_EQ(looks.State(), "AirJump");
  EXPECT_GT(f.body->Velocity().y, 0.0f);
  while (f.body->Velocity().y > -1.5f) f.Step();
  f.Step();
  EXPECT_EQ(looks.State(), "Fall");

  dust.Clear();
  f.StepUntilLanded();
  f.Step();
  EXPECT_EQ(looks.feedback.landings, 1);
  EXPECT_EQ(looks.feedback.lastSound, looks.feedback.landSFX.get());
  EXPECT_TRUE(dust.IsAlive()) << "no dust at landing";
  EXPECT_EQ(looks.State(), "Idle");
}

TEST(PlayerMotionFeedbackTest, WalkingOffALedgeFallsAtOnceWithoutAJumpPose) {
  PlayerFixture f(R"({"name": "Ledge", "layer": "Ground", "position": [0, 3],
      "components": [{"type": "BoxCollider", "size": [2, 1]}]})");
  Looks looks(f);
  f.body->SetPosition({0.3f, 4.16f});
  f.Step(10);
  ASSERT_TRUE(f.movement->isOnGround);
  f.Key(KeyCode::D, true);
  bool sawJump = false;
  for (int i = 0; i < 40 && !(looks.State() == "Fall"); ++i) {
    f.Step();
    sawJump = sawJump || looks.State() == "Jump";
  }
  EXPECT_EQ(looks.State(), "Fall");
  EXPECT_FALSE(sawJump);
  f.Key(KeyCode::D, false);
  f.StepUntilLanded();
  f.Step();
  EXPECT_EQ(looks.feedback.landings, 1) << "a drop of three units lands with a thud";
}

TEST(PlayerMotionFeedbackTest, ADeathInMidFallIsNotLandedAfterTheRespawn) {
  PlayerFixture f;
  Looks looks(f);
  f.body->SetPosition({0, 8});
  f.Step(20);  // falling fast
  ASSERT_LT(f.body->Velocity().y, -6.0f);
  f.health->TakeDamage(100);
  f.Step(40);
  f.body->SetPosition({0, 0.66f});  // the respawn puts the ninja back on the ground
  f.health->ResetPlayerState();
  f.Step(10);
  EXPECT_TRUE(f.movement->isOnGround);
  EXPECT_EQ(looks.feedback.landings, 0);
  EXPECT_NE(looks.feedback.lastSound, looks.feedback.landSFX.get());
}

TEST(PlayerMotionFeedbackTest, RunningIntoAWallStopsTheRunCycle) {
  PlayerFixture f(R"({"name": "Wall", "layer": "Ground", "position": [2, 2],
      "components": [{"type": "BoxCollider", "size": [1, 4]}]})");
  Looks looks(f);
  f.Key(KeyCode::D, true);
  f.Step(4);
  EXPECT_EQ(looks.State(), "Run");
  f.Step(30);  // reaches the wall and keeps pushing
  EXPECT_TRUE(f.movement->moveInput.x > 0.0f);
  EXPECT_TRUE(looks.feedback.blocked);
  EXPECT_EQ(looks.State(), "Idle");
  f.Key(KeyCode::D, false);
  f.Key(KeyCode::A, true);  // away from it the run starts again
  f.Step(4);
  EXPECT_FALSE(looks.feedback.blocked);
  EXPECT_EQ(looks.State(), "Run");
}

TEST(PlayerMotionFeedbackTest, AStillNinjaOnALadderKeepsTheClimbingPose) {
  PlayerFixture f(R"({"name": "Ladder", "layer": "Climbing", "position": [0, 0],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 8], "offset": [0, 4]}]})");
  Looks looks(f);
  f.Key(KeyCode::W, true);
  f.Step(30);
  EXPECT_EQ(looks.State(), "Climb");
  f.Key(KeyCode::W, false);
  f.Step(5);
  ASSERT_FALSE(f.movement->isOnGround);
  EXPECT_EQ(looks.State(), "ClimbHold");
  f.Key(KeyCode::W, true);
  f.Step(3);
  EXPECT_EQ(looks.State(), "Climb");
}

}  // namespace
}  // namespace kb
