// The whole road of a katana strike in the first valley, from the key to the enemy's
// body going: the press starts a swing, the swing's blow plays a sword sound and hits
// the gate guard for the damage in the save; the guard cries out, is thrown along the
// ninja's facing and flashes red; the killing blow tells the game once that an enemy
// died, plays the guard's death and stops it, and the body goes a few seconds later.

#include <gtest/gtest.h>

#include "enemies/EnemyHealth.h"
#include "enemies/EnemyMovement.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "presentation/AudioManager.h"
#include "progression/PlayerStats.h"
#include "screens/LevelWithUi.h"
#include "support/TestGame.h"

namespace kb {
namespace {

struct Valley {
  Valley() {
    EXPECT_TRUE(test::LoadLevelShowingUi(game, "Level 1"));
    game.Step(20);
    player = game.Find("Player");
    guard = game.Find("Gate Guard");
    health = guard->GetComponent<EnemyHealth>();
  }
  /// Presses the attack key and waits for the swing's blow to land (or half a second).
  bool Strike() {
    const int before = health->currentHealth;
    game->input->QueueEvent(InputEvent::Key(KeyCode::F, true));
    game.Step();
    game->input->QueueEvent(InputEvent::Key(KeyCode::F, false));
    for (int i = 0; i < 30; ++i) {
      game.Step();
      if (health->currentHealth != before) return true;
    }
    return false;
  }
  bool ASwordSoundPlays() {
    for (const Ref<AudioSource>& swing : AudioManager::instance->katanaSFX)
      if (swing && swing->IsPlaying()) return true;
    return false;
  }
  test::TestGame game;
  Entity* player = nullptr;
  Entity* guard = nullptr;
  EnemyHealth* health = nullptr;
};

TEST(KatanaStrikeRoadTest, FromTheKeyToTheGuardsBodyGoing) {
  Valley v;
  ASSERT_NE(v.guard, nullptr);
  int deaths = 0;
  int key = 0;
  EnemyHealth::OnEnemyDeath().Add([&] { ++deaths; }, &key);

  // The ninja stands left of the guard, facing it, close enough for the blade.
  v.player->SetPosition(v.guard->Position() + Vec2{-1.1f, 0.0f});
  v.player->SetLocalScale({1.0f, 1.0f, 0.0f});
  v.game->store().SetInt(PlayerStats::DamageKey, 5);
  const int full = v.health->currentHealth;
  ASSERT_GT(full, 5);
  ASSERT_TRUE(v.Strike()) << "the blow never reached the guard";
  EXPECT_EQ(v.health->currentHealth, full - 5) << "the damage comes from the save";
  EXPECT_TRUE(v.ASwordSoundPlays());
  EXPECT_TRUE(v.health->takeDamageAudio->IsPlaying()) << "the guard's hurt cry";
  EXPECT_GT(v.guard->GetComponent<PhysicsBody>()->Velocity().x, 0.0f) << "thrown along the ninja's facing";
  EXPECT_EQ(v.health->renderer->GetColor(), v.health->colorHit);
  EXPECT_EQ(deaths, 0);

  v.game.StepSeconds(1.2f);  // the swing and the combo window are over
  v.game->store().SetInt(PlayerStats::DamageKey, 1000);
  ASSERT_TRUE(v.Strike());
  EXPECT_FALSE(v.health->isEnemyAlive);
  EXPECT_EQ(deaths, 1) << "one notice at the killing blow";
  EXPECT_FALSE(v.guard->GetComponent<EnemyMovement>()->enabled()) << "a dead guard stops moving";
  v.game.Step(10);
  EXPECT_EQ(v.guard->GetComponent<Animator>()->CurrentStateName(), "Death");

  Ref<Entity> body = v.guard;
  v.game.StepSeconds(2.0f);
  EXPECT_TRUE(body) << "the body lies a while";
  v.game.StepSeconds(8.0f);
  EXPECT_FALSE(body) << "and then goes";
  EXPECT_EQ(deaths, 1);
  EnemyHealth::OnEnemyDeath().RemoveKey(&key);
}

}  // namespace
}  // namespace kb
