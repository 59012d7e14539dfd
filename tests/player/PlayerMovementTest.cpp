// The player's movement through real physics and real input: running, facing, the jump
// count, ladders, and freezing and releasing the controls.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerConfiguration.h"
#include "player/PlayerFixture.h"

namespace kb {
namespace {

using test::PlayerFixture;

// Both speed checks demand the full value, minus moveSpeed while A is held and zero after release,
// so easing the speed in or out would fail here.
TEST(PlayerMovementTest, RunsAtMoveSpeedAndStopsDeadKeepingTheFacing) {
  PlayerFixture f;
  ASSERT_TRUE(f.movement->isOnGround);
  f.Key(KeyCode::A, true);
  f.Step(10);
  EXPECT_FLOAT_EQ(f.body->Velocity().x, -f.movement->moveSpeed);
  // Facing lives in the sign of the x scale. The whole vector is compared, so y must stay 1 and z
  // 0 when the player turns.
  EXPECT_EQ(f.player->localScale(), Vec3(-1, 1, 0));
  EXPECT_TRUE(f.player->GetComponent<Animator>()->GetBool("isRunning"));
  f.Key(KeyCode::A, false);
  f.Step(5);
  EXPECT_EQ(f.body->Velocity().x, 0.0f);  // exactly zero, no sliding
  EXPECT_FALSE(f.player->GetComponent<Animator>()->GetBool("isRunning"));
  EXPECT_EQ(f.player->localScale(), Vec3(-1, 1, 0));
  EXPECT_EQ(f.movement->moveInput, Vec2(0, 0));
}

TEST(PlayerMovementTest, DiagonalKeysRunAtTheNormalisedSpeed) {
  PlayerFixture f;
  f.Key(KeyCode::W, true);
  f.Key(KeyCode::D, true);
  f.Step(3);
  // W and D together make (1, 1), whose length is about 1.4142, so each part becomes 1 / 1.4142 =
  // 0.7071. The run speed shrinks by the same factor even though W moves nothing here.
  EXPECT_NEAR(f.movement->moveInput.x, 0.7071f, 1e-4);
  EXPECT_NEAR(f.body->Velocity().x, 0.7071f * f.movement->moveSpeed, 1e-3);
}

TEST(PlayerMovementTest, AGamepadsDpadAndLeftStickBothSteer) {
  PlayerFixture f;
  InputEvent connect = InputEvent::Of(InputEventType::PadConnect, 0);
  connect.name = "Test Pad";
  f.game->input->QueueEvent(connect);
  f.game->input->QueueEvent(InputEvent::PadButtonChange(0, GamepadButton::DpadLeft, true));
  f.Step(3);
  EXPECT_EQ(f.movement->moveInput, Vec2(-1, 0));
  f.game->input->QueueEvent(InputEvent::PadButtonChange(0, GamepadButton::DpadLeft, false));
  f.Step(3);
  EXPECT_EQ(f.movement->moveInput, Vec2(0, 0));
  f.game->input->QueueEvent(InputEvent::PadAxisChange(0, GamepadAxis::LeftX, 0.8f));
  f.Step(3);
  // A stick pushed to 0.8 still reads as a full 1, so the tilt does not scale the run speed once
  // it is past the dead zone.
  EXPECT_EQ(f.movement->moveInput, Vec2(1, 0));
  EXPECT_FLOAT_EQ(f.body->Velocity().x, f.movement->moveSpeed);
  f.game->input->QueueEvent(InputEvent::PadAxisChange(0, GamepadAxis::LeftX, 0.1f));  // back in the dead zone
  f.Step(3);
  EXPECT_EQ(f.movement->moveInput, Vec2(0, 0));
  EXPECT_NEAR(f.game->input->GetAxisRaw("Horizontal"), 0.0f, 1e-6);
}

TEST(PlayerMovementTest, StandingOnADestructibleCountsAsGround) {
  // The second fixture argument names the layer the floor is put on.
  PlayerFixture f("", "Destructible");
  EXPECT_TRUE(f.movement->isOnGround);
  f.Tap(KeyCode::Space);
  EXPECT_GT(f.body->Velocity().y, 5.0f);
}

// Only the floor's layer differs from the test above, so this fails if the ground check starts to
// accept colliders of any layer.
TEST(PlayerMovementTest, GroundOnAnotherLayerIsNotGround) {
  PlayerFixture f("", "Default");
  EXPECT_FALSE(f.movement->isOnGround);
}

TEST(PlayerMovementTest, JumpThenOneAirJumpThenNothingUntilLanding) {
  PlayerFixture f;
  f.Key(KeyCode::Space, true);
  f.Step();
  f.Key(KeyCode::Space, false);
  EXPECT_GT(f.body->Velocity().y, 5.0f);
  // The press on the ground counts as a jump too, so jumpsCount has to fall back to 0 at takeoff.
  // Reading it before isOnGround drops would still see the takeoff jump.
  f.StepUntilAirborne();
  ASSERT_FALSE(f.movement->isOnGround);
  EXPECT_EQ(f.movement->jumpsCount, 0);  // leaving the ground starts the air count
  f.Step(10);
  const float before = f.body->Velocity().y;
  f.Tap(KeyCode::Space);  // the air jump: every jump has the same strength
  EXPECT_EQ(f.movement->jumpsCount, 1);
  EXPECT_GT(f.body->Velocity().y, before);
  // A jump replaces the vertical speed instead of adding to what is left of it. The margin of 1
  // leaves room for gravity before the reading.
  EXPECT_NEAR(f.body->Velocity().y, f.movement->jumpSpeed, 1.0f);
  f.Step(5);
  const float falling = f.body->Velocity().y;
  f.Tap(KeyCode::Space);  // a third press in the air does nothing
  EXPECT_EQ(f.movement->jumpsCount, 1);
  // With the press ignored only gravity acts, so the speed must have dropped; another jump would
  // have raised it.
  EXPECT_LT(f.body->Velocity().y, falling);
  f.StepUntilLanded();
  ASSERT_TRUE(f.movement->isOnGround);
  f.Tap(KeyCode::Space);
  EXPECT_GT(f.body->Velocity().y, 5.0f);  // jumps again once landed
}

TEST(PlayerMovementTest, WalkingOffAnEdgeAllowsOneJumpInTheAir) {
  // A short ledge: the player walks off its right end.
  PlayerFixture f(R"({"name": "Ledge", "layer": "Ground", "position": [2, 4.5],
                     "components": [{"type": "BoxCollider", "size": [4, 1]}]})");
  // The ledge spans x 0 to 4 and its top is at 4.5 + 0.5 = 5. The player starts just above that,
  // one unit from the right end, and gets 20 steps to settle.
  f.player->GetComponent<PhysicsBody>()->SetPosition({3, 5.7f});
  f.Step(20);
  ASSERT_TRUE(f.movement->isOnGround);
  f.Key(KeyCode::D, true);
  // The limit of 120 steps makes a player who never leaves the ledge fail the assertion below
  // instead of looping forever.
  for (int i = 0; i < 120 && f.movement->isOnGround; ++i) f.Step();
  f.Key(KeyCode::D, false);
  ASSERT_FALSE(f.movement->isOnGround);
  f.Step(3);
  f.Tap(KeyCode::Space);
  // No jump was spent on the ground, so this press takes the count from 0 to 1, and the next one
  // is refused.
  EXPECT_EQ(f.movement->jumpsCount, 1);
  EXPECT_GT(f.body->Velocity().y, 5.0f);
  f.Step(8);
  const float vy = f.body->Velocity().y;
  f.Tap(KeyCode::Space);
  EXPECT_EQ(f.movement->jumpsCount, 1);
  EXPECT_LT(f.body->Velocity().y, vy);
}

TEST(PlayerMovementTest, HangsStillOnALadderAndGetsItsGravityBackWhenLeaving) {
  // The trigger box is centred 4 above its entity and is 8 tall, so the ladder reaches from y 0 to
  // 8, and 0.3 to each side.
  PlayerFixture f(R"({"name": "Ladder", "layer": "Climbing", "position": [0, 0],
                     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.6, 8], "offset": [0, 4]}]})");
  const float recorded = f.movement->gravityScaleAtStart;
  // Without this, a recorded scale of 0 would let the final gravity check pass on a player who
  // never got any gravity back.
  ASSERT_GT(recorded, 0.0f);
  f.Key(KeyCode::W, true);
  f.Step(30);
  EXPECT_NEAR(f.body->Velocity().y, f.movement->climbSpeed, 1e-3);
  EXPECT_TRUE(f.player->GetComponent<Animator>()->GetBool("isClimbing"));
  f.Key(KeyCode::W, false);
  f.Step(2);
  const float y = f.player->Position().y;
  // The player must be well above the floor, or simply standing on it would pass the hanging
  // check.
  ASSERT_GT(y, 1.5f);
  f.Step(60);
  EXPECT_EQ(f.body->GravityScale(), 0.0f);
  EXPECT_NEAR(f.player->Position().y, y, 1e-3);  // hangs still: no fall
  // The climbing animation follows the movement, not the contact: it is off while the player hangs
  // on the ladder.
  EXPECT_FALSE(f.player->GetComponent<Animator>()->GetBool("isClimbing"));
  f.Key(KeyCode::D, true);  // run sideways off the ladder
  f.Step(20);
  EXPECT_EQ(f.body->GravityScale(), recorded);
  EXPECT_LT(f.body->Velocity().y, 0.0f);
}

TEST(PlayerMovementTest, OneJumpPerPressAfterTheControlsAreFrozenAndReleased) {
  PlayerFixture f(R"({"name": "Config", "components": [{"type": "PlayerConfiguration"}]})");
  // The calls below go through the static instance, so it must be this scene's component before
  // they mean anything.
  ASSERT_EQ(PlayerConfiguration::instance, f.game.Find("Config")->GetComponent<PlayerConfiguration>());
  PlayerConfiguration::instance->DisablePlayerMovement();
  f.Tap(KeyCode::Space);
  EXPECT_NEAR(f.body->Velocity().y, 0.0f, 0.5f);  // frozen: no reaction
  PlayerConfiguration::instance->EnablePlayerMovement();
  f.Step();
  // A second freeze and release comes before the press. If each release added one more reaction to
  // the key, a single press would use up the air jump as well.
  PlayerConfiguration::instance->DisablePlayerMovement();
  PlayerConfiguration::instance->EnablePlayerMovement();
  f.Tap(KeyCode::Space);
  EXPECT_GT(f.body->Velocity().y, 5.0f);
  f.StepUntilAirborne();
  f.Step(5);
  // One press gave one jump: the air jump is still there.
  const float vy = f.body->Velocity().y;
  f.Tap(KeyCode::Space);
  EXPECT_GT(f.body->Velocity().y, vy);
  EXPECT_EQ(f.movement->jumpsCount, 1);
}

TEST(PlayerMovementTest, DisablingWithADirectionHeldClearsTheInput) {
  PlayerFixture f;
  f.Key(KeyCode::D, true);
  f.Step(5);
  ASSERT_EQ(f.movement->moveInput, Vec2(1, 0));
  // No step runs before the check, so disabling itself has to clear the input; the key is still
  // down.
  f.movement->SetEnabled(false);
  EXPECT_EQ(f.movement->moveInput, Vec2(0, 0));
  f.Step(5);
  EXPECT_EQ(f.movement->moveInput, Vec2(0, 0));
  // Enabled again with the key still held: the held direction is reported at once.
  f.movement->SetEnabled(true);
  // No new key event is queued, so the direction must come from the key's held state.
  f.Step(2);
  EXPECT_EQ(f.movement->moveInput, Vec2(1, 0));
}

TEST(PlayerMovementTest, FootstepsFollowOneAnotherWhileRunningOnTheGround) {
  PlayerFixture f;
  auto* source = f.player->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->IsPlaying());
  f.Key(KeyCode::D, true);
  f.Step(2);
  EXPECT_TRUE(source->IsPlaying());
  f.Key(KeyCode::D, false);
  // The wait gives a footstep already sounding time to end before silence is expected.
  f.Step(30);
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace kb
