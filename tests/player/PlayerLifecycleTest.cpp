// The player through the runtime's lifecycle with physics and input on: what touches it
// or is pressed on the very first frame of a level counts, and removing one of its
// parts while the others hold it is safe.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "player/PlayerFixture.h"
#include "player/PlayerThrowSuriken.h"
#include "progression/PlayerInventory.h"

namespace kb {
namespace {

using test::PlayerFixture;

TEST(PlayerLifecycleTest, APlayerCreatedTouchingAHazardDiesOnceAndTheLevelStartsOver) {
  // Spikes right where the player stands at the start.
  PlayerFixture f(R"({"name": "Spikes", "layer": "Hazards", "position": [0, 0.2],
    "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 0.4]}]})");
  EXPECT_FALSE(f.health->isPlayerAlive);
  EXPECT_EQ(f.health->currentHealth, 0) << "the first frame must not refill a dead player";
  EXPECT_EQ(f.player->GetComponent<Animator>()->CurrentStateName(), "Death");
  f.Step(90);  // the end of the death animation asks for the level again
  EXPECT_EQ(f.game.log().Count("no death screen in this scene; restarting it"), 1);
}

// A jump pressed before the first frame of a level, then before the first frame after
// a restart, is a jump.
TEST(PlayerLifecycleTest, AJumpPressedOnTheFirstFrameOfALevelAndOfARestartJumps) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  auto pressJumpAndCheck = [&](const char* when) {
    SCOPED_TRACE(when);
    Entity* player = game.Find("Player");
    ASSERT_NE(player, nullptr);
    game->input->QueueEvent(InputEvent::Key(KeyCode::Space, true));
    game.Step();
    EXPECT_EQ(player->GetComponent<PlayerMovement>()->jumpsCount, 1);
    EXPECT_GT(player->GetComponent<PhysicsBody>()->Velocity().y, 5.0f);
    game->input->QueueEvent(InputEvent::Key(KeyCode::Space, false));
    game.Step();
  };
  pressJumpAndCheck("level start");
  game.Step(30);
  ASSERT_TRUE(game->LoadScene("Level 1"));
  Ref<Entity> before = game.Find("Player");
  game.Step();  // the restart takes effect at the end of this frame
  ASSERT_FALSE(before);
  pressJumpAndCheck("restart");
}

// Each part of the player that its other components hold, removed while they run.
struct SiblingCase {
  const char* name;
  Component* (*find)(Entity&);
};

class PlayerSiblingRemovalTest : public ::testing::TestWithParam<SiblingCase> {};

TEST_P(PlayerSiblingRemovalTest, RemovingAPartOthersHoldIsSafe) {
  PlayerFixture f;
  Component* part = GetParam().find(*f.player);
  ASSERT_NE(part, nullptr);
  Ref<Component> partRef = part;
  f.game->RemoveComponent(*part);
  f.Step();
  ASSERT_FALSE(partRef);
  // Everything that used the part: running, jumping, footsteps, ladders, strikes,
  // throws, hurt, death and the respawn.
  f.Key(KeyCode::D, true);
  f.Step(10);
  f.Tap(KeyCode::Space);
  f.Step(10);
  f.player->GetComponent<PlayerThrowSuriken>()->playerInventory->AddShurikens(1);
  f.Tap(KeyCode::F);  // a strike and a throw set the looks they had
  f.Tap(KeyCode::T);
  f.Step(10);
  const Ref<PlayerHealth> health = f.player->GetComponent<PlayerHealth>();
  if (!health) {
    f.Step(10);  // movement runs on without the health it held
    EXPECT_NE(f.movement->moveInput.x, 0.0f);
    return;
  }
  health->TakeDamage(10);
  f.Step(70);
  health->TakeDamage(1000);
  EXPECT_FALSE(health->isPlayerAlive);
  f.Step(10);
  health->ResetPlayerState();
  EXPECT_TRUE(health->isPlayerAlive);
  f.Step(10);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PlayerSiblingRemovalTest,
    ::testing::Values(SiblingCase{"Body", [](Entity& e) -> Component* { return e.GetComponent<PhysicsBody>(); }},
                      SiblingCase{"Animator", [](Entity& e) -> Component* { return e.GetComponent<Animator>(); }},
                      SiblingCase{"Capsule",
                                  [](Entity& e) -> Component* { return e.GetComponent<CapsuleCollider>(); }},
                      SiblingCase{"Audio", [](Entity& e) -> Component* { return e.GetComponent<AudioSource>(); }},
                      SiblingCase{"Health", [](Entity& e) -> Component* { return e.GetComponent<PlayerHealth>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerLifecycleTest, TheJumpIsNoOperationAHookCanCallPastAFreeze) {
  const TypeInfo* movement = TypeRegistry::Get().Find("PlayerMovement");
  ASSERT_NE(movement, nullptr);
  EXPECT_EQ(movement->FindOp("Jump"), nullptr);
  // A scene that binds it anyway is told so.
  test::TestGame game;
  game.LoadScene(R"({"entities": [
    {"name": "Player", "components": [{"type": "PlayerMovement"}]},
    {"name": "Button", "components": [{"type": "UiRect"}, {"type": "Button",
      "onClick": [{"entity": "Player", "component": "PlayerMovement", "op": "Jump"}]}]}
  ]})");
  EXPECT_TRUE(game.log().ContainsError("has no operation 'Jump'"));
}

}  // namespace
}  // namespace kb
