// The player's health through the real runtime: hits and the hurt cooldown in game
// time, hazards, healing, death and the respawn reset.

#include <gtest/gtest.h>

#include <limits>

#include "platform/audio/AudioSystem.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/DistanceJoint.h"
#include "player/PlayerFixture.h"
#include "progression/PlayerStats.h"

namespace kb {
namespace {

using test::PlayerFixture;

// Spikes to the right of the start; the player is moved into them.
const char* kSpikes = R"({"name": "Spikes", "layer": "Hazards", "position": [6, 0],
  "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 0.4], "offset": [0, 0.2]}]})";

TEST(PlayerHealthTest, StartsWithTheStoredMaximumOrTheAssetsValue) {
  PlayerFixture f;
  EXPECT_EQ(f.health->currentHealth, 100);
  EXPECT_EQ(f.health->GetPlayerCurrentHealth(), 100);
  EXPECT_TRUE(f.health->isPlayerAlive);
}

TEST(PlayerHealthTest, AMaxHealthUpgradeRaisesTheNextLevelsStartingHealth) {
  test::TempDir data;
  {
    PlayerFixture f("", "Ground", data.path());
    f.health->playerStats->IncreaseMaxHealth();
  }
  PlayerFixture f("", "Ground", data.path());
  EXPECT_EQ(f.health->currentHealth, 110);
}

struct HitCase {
  const char* name;
  int damage;
  int health;
  bool alive;
};

class PlayerHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(PlayerHitTest, HealthDropsAndStopsAtZero) {
  PlayerFixture f;
  f.health->TakeDamage(GetParam().damage);
  EXPECT_EQ(f.health->currentHealth, GetParam().health);
  EXPECT_EQ(f.health->isPlayerAlive, GetParam().alive);
}

INSTANTIATE_TEST_SUITE_P(Hits, PlayerHitTest,
                         ::testing::Values(HitCase{"Scratch", 1, 99, true}, HitCase{"Heavy", 60, 40, true},
                                           HitCase{"ExactlyAll", 100, 0, false}, HitCase{"Overkill", 250, 0, false},
                                           HitCase{"Hazard", 10000000, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerHealthTest, HitsWithinTheCooldownCountOnceAndTheCooldownRunsInGameTime) {
  PlayerFixture f;
  f.health->TakeDamage(10);
  f.Step(30);
  f.health->TakeDamage(10);  // half a second later: ignored
  EXPECT_EQ(f.health->currentHealth, 90);
  f.game->SetTimeScale(0.0f);  // a screen opens: the cooldown does not run out
  f.Step(120);
  f.health->TakeDamage(10);
  EXPECT_EQ(f.health->currentHealth, 90);
  f.game->SetTimeScale(1.0f);
  f.Step(31);
  EXPECT_FALSE(f.health->isOnCooldown);
  f.health->TakeDamage(10);
  EXPECT_EQ(f.health->currentHealth, 80);
}

TEST(PlayerHealthTest, DeathFreezesThePlayerWhereItFell) {
  PlayerFixture f;
  f.Key(KeyCode::D, true);
  f.Step(5);
  f.health->TakeDamage(100);
  f.Step(30);
  EXPECT_FALSE(f.health->isPlayerAlive);
  EXPECT_EQ(f.body->BodyKind(), BodyType::Static);
  EXPECT_EQ(f.body->Mass(), 0.0f);
  EXPECT_FALSE(f.movement->enabled());
  EXPECT_FALSE(f.player->GetComponent<CapsuleCollider>()->enabled());
  const Vec2 where = f.player->Position();
  f.Step(20);
  EXPECT_EQ(f.player->Position(), where);
}

TEST(PlayerHealthTest, AHitWhileDeadDoesNothing) {
  PlayerFixture f;
  f.health->TakeDamage(100);
  f.Step(90);  // the cooldown is over, the blood has settled
  auto* blood = f.player->FindChild("Blood")->GetComponent<ParticleEffect>();
  auto* animator = f.player->GetComponent<Animator>();
  blood->Clear();
  const int voices = f.game->audio->ActiveVoiceCount();
  f.health->TakeDamage(5);
  EXPECT_EQ(f.health->currentHealth, 0);
  EXPECT_FALSE(blood->IsPlaying());
  EXPECT_FALSE(animator->GetBool("isHurt"));
  EXPECT_EQ(f.game->audio->ActiveVoiceCount(), voices);
}

TEST(PlayerHealthTest, HealingIsClampedToTheMaximum) {
  PlayerFixture f;
  f.health->TakeDamage(5);
  f.health->Heal(10);
  EXPECT_EQ(f.health->currentHealth, 100);
  f.Step(61);
  f.health->TakeDamage(30);
  f.health->Heal(10);
  EXPECT_EQ(f.health->currentHealth, 80);
  f.health->Heal(std::numeric_limits<int>::max());  // a shrine set up with a huge amount
  EXPECT_EQ(f.health->currentHealth, 100);
}

TEST(PlayerHealthTest, EnteringSpikesKillsButNotDuringTheHurtCooldown) {
  PlayerFixture f(kSpikes);
  f.health->TakeDamage(10);  // the cooldown is open when the player reaches the spikes
  f.body->SetPosition({6, 0.7f});
  f.Step(5);
  EXPECT_TRUE(f.health->isPlayerAlive);
  EXPECT_EQ(f.health->currentHealth, 90);
  f.Step(90);  // standing in them after the cooldown: they act only on entering
  EXPECT_TRUE(f.health->isPlayerAlive);
  f.body->SetPosition({0, 0.7f});
  f.Step(10);
  f.body->SetPosition({6, 0.7f});
  f.Step(5);
  EXPECT_FALSE(f.health->isPlayerAlive);
  EXPECT_EQ(f.health->currentHealth, 0);
}

// A level's bounds, as its camera area draws them: the ground strip spans x -20..20, its
// top at y 0, and the camera area ends at the strip's bottom.
const char* kCameraArea = R"({"name": "Camera Area", "components": [
  {"type": "CameraConfiner", "points": [[-20, -1], [20, -1], [20, 12], [-20, 12]]}]})";

struct FallCase {
  const char* name;
  std::string extras;       // scene entities beside the ninja and its ground strip
  float cooldown;           // > 0: hit just before the fall, with this hurt cooldown
  bool survives;
};

class PlayerFallTest : public ::testing::TestWithParam<FallCase> {};

// A ninja who drops past the end of the ground falls out of the level and dies as on a
// hazard, even while a hit still protects it; ground below the camera area still holds
// it, and a scene that draws no level lets it fall.
TEST_P(PlayerFallTest, FallingOutOfTheLevelKills) {
  const FallCase& c = GetParam();
  PlayerFixture f(c.extras);
  if (c.cooldown > 0.0f) {
    f.health->damageCooldownTime = c.cooldown;
    f.health->TakeDamage(10);
  }
  f.body->SetPosition({24, 2});  // past the right end of the ground
  for (int frame = 0; frame < 150 && f.health->isPlayerAlive; ++frame) f.Step();
  EXPECT_EQ(f.health->isPlayerAlive, c.survives);
  EXPECT_EQ(f.game.log().Contains("the player fell out of the level"), !c.survives);
  if (c.survives) return;
  EXPECT_EQ(f.health->currentHealth, 0);
  EXPECT_EQ(f.body->BodyKind(), BodyType::Static) << "frozen where it was lost";
  EXPECT_LT(f.player->Position().y, -3.0f) << "out of sight below the camera area first";
  EXPECT_GT(f.player->Position().y, -4.5f) << "and no later";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerFallTest,
    ::testing::Values(
        FallCase{"BelowTheCameraArea", kCameraArea, 0.0f, false},
        FallCase{"WhileAHitStillProtects", kCameraArea, 30.0f, false},
        FallCase{"BelowATileMap",
                 R"({"name": "Ground Tiles", "position": [-20, -1],
                     "components": [{"type": "TileMap", "map": "tilemaps/level1.json"}]})",
                 0.0f, false},
        FallCase{"OntoALedgeBelowTheCameraArea",
                 std::string(kCameraArea) + R"(, {"name": "Ledge", "layer": "Ground", "position": [24, -6],
                     "components": [{"type": "BoxCollider", "size": [4, 1]}]})",
                 0.0f, true},
        FallCase{"InASceneWithoutALevel", "", 0.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A swing on the grappling rope over a chasm may dip below the level's edge and come up
// again; letting go down there is the fall.
TEST(PlayerHealthTest, ANinjaHeldByTheRopeBelowTheLevelIsLostOnlyWhenItLetsGo) {
  PlayerFixture f(kCameraArea);
  auto* rope = f.player->GetComponent<DistanceJoint>();
  rope->SetConnectedAnchor({24, 1});
  rope->SetDistance(5);
  f.body->SetPosition({24, -4});  // hanging 3 units below the level's lowest edge
  rope->SetEnabled(true);
  f.Step(60);
  EXPECT_TRUE(f.health->isPlayerAlive);
  rope->SetEnabled(false);
  f.Step(3);
  EXPECT_FALSE(f.health->isPlayerAlive);
}

TEST(PlayerHealthTest, RespawnResetGivesALivingPlayerAtRestInIdle) {
  PlayerFixture f;
  f.health->TakeDamage(100);
  f.Step(40);
  f.health->ResetPlayerState();
  f.Step(2);
  EXPECT_TRUE(f.health->isPlayerAlive);
  EXPECT_EQ(f.health->currentHealth, 100);
  EXPECT_EQ(f.body->BodyKind(), BodyType::Dynamic);
  EXPECT_EQ(f.body->Mass(), 1.0f);
  EXPECT_NEAR(f.body->Velocity().x, 0.0f, 1e-4);
  EXPECT_TRUE(f.movement->enabled());
  EXPECT_TRUE(f.player->GetComponent<CapsuleCollider>()->enabled());
  EXPECT_EQ(f.player->GetComponent<Animator>()->CurrentStateName(), "Idle");
  EXPECT_EQ(f.game.log().Count("ResetPlayerState"), 1);
  // One press of jump after the respawn makes one jump.
  f.Step(30);
  f.Tap(KeyCode::Space);
  EXPECT_GT(f.body->Velocity().y, 5.0f);
}

// In a level the end of the death animation brings up the death screen; the level is not
// started over behind the player's back.
TEST(PlayerHealthTest, TheEndOfTheDeathAnimationOpensTheDeathScreen) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  game.Step(5);
  Ref<Entity> player = game.Find("Player");
  Entity* deathScreen = game->FindPath("Screens/Death Screen");
  ASSERT_NE(deathScreen, nullptr);
  EXPECT_FALSE(deathScreen->activeSelf());
  player->GetComponent<PlayerHealth>()->TakeDamage(1000);
  game.Step(90);  // the death animation calls OnDeathAnimationComplete at its end
  EXPECT_TRUE(deathScreen->activeSelf());
  EXPECT_EQ(game->timeScale(), 0.0f);
  EXPECT_TRUE(player) << "the level is not loaded again";
  EXPECT_FALSE(game.log().Contains("no death screen"));
}

}  // namespace
}  // namespace kb
