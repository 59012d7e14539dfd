// Death and respawn in the first valley: the death screen with and without a lit
// checkpoint, the respawn through its button, a death by the sword, a second death in
// the same visit, and a level without checkpoints that must not offer a point another
// level left.

#include <gtest/gtest.h>

#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "player/Checkpoint.h"
#include "player/PlayerHealth.h"
#include "screens/LevelWithUi.h"
#include "support/TestGame.h"

namespace kb {
namespace {

struct Level {
  explicit Level(const char* scene = "Level 1") {
    EXPECT_TRUE(test::LoadLevelShowingUi(game, scene));
    game.Step(20);
    player = game.Find("Player");
    health = player->GetComponent<PlayerHealth>();
  }
  Entity* DeathScreen() { return game->FindPath("Screens/Death Screen"); }
  Entity* RespawnButton() { return game->FindPath("Screens/Death Screen/Panel/Respawn"); }
  bool InGameUIShown() { return game->FindEntity("In-Game UI", true)->activeSelf(); }
  void Die() {
    health->TakeDamage(100000);
    game.Step(90);  // the death animation ends and calls for the death screen
  }
  void LightCheckpoint(const std::string& name) {
    player->SetPosition(game.Find(name)->Position() + Vec2{0, 0.7f});
    game.Step(3);
  }
  test::TestGame game;
  Entity* player = nullptr;
  PlayerHealth* health = nullptr;
};

TEST(DeathScreenTest, DyingBeforeAnyCheckpointOffersNoRespawn) {
  Level l;
  l.Die();
  ASSERT_TRUE(l.DeathScreen()->activeSelf());
  EXPECT_FALSE(l.RespawnButton()->activeSelf());
  EXPECT_EQ(l.game->timeScale(), 0.0f);
  EXPECT_FALSE(l.InGameUIShown());
  EXPECT_EQ(l.game.log().Count("lolka"), 1);
}

TEST(DeathScreenTest, TheRespawnButtonRevivesThePlayerAtTheCheckpointAndClosesTheScreen) {
  Level l;
  l.LightCheckpoint("Checkpoint 1");
  const Vec2 spawn = l.game->FindPath("Checkpoint 1/Spawn Point")->Position();
  l.player->SetPosition({5.5f, 4.68f});
  l.game.Step(3);
  l.Die();
  ASSERT_TRUE(l.DeathScreen()->activeSelf());
  ASSERT_TRUE(l.RespawnButton()->activeSelf());
  l.RespawnButton()->GetComponent<Button>()->Click();
  EXPECT_FALSE(l.DeathScreen()->activeSelf());
  EXPECT_EQ(l.game->timeScale(), 1.0f);
  EXPECT_TRUE(l.InGameUIShown());
  EXPECT_TRUE(l.health->isPlayerAlive);
  EXPECT_EQ(l.health->currentHealth, 100);
  EXPECT_EQ(l.player->Position(), spawn);
  EXPECT_EQ(l.player->GetComponent<PhysicsBody>()->BodyKind(), BodyType::Dynamic);
  EXPECT_TRUE(l.game.log().Contains("RespawnPlayerAtCheckpoint"));
  l.game.Step(30);
  EXPECT_NEAR(l.player->Position().x, spawn.x, 0.05f) << "the ninja stands where it respawned";
}

// The whole road of a death by the sword: the gate guard's strikes take the ninja's
// health to nothing, the ninja freezes and its death animation plays out, the death
// screen stops time and offers the lit checkpoint, and the button brings the ninja back
// there with full health and time running.
TEST(DeathScreenTest, TheGuardsStrikesKillTheNinjaAndTheRespawnButtonBringsItBack) {
  Level l;
  l.LightCheckpoint("Checkpoint 2");
  const Vec2 spawn = l.game->FindPath("Checkpoint 2/Spawn Point")->Position();
  Entity* guard = l.game.Find("Gate Guard");
  ASSERT_NE(guard, nullptr);
  l.player->SetPosition(guard->Position() + Vec2{-2.5f, 0.0f});  // in sight, for the guard to close in
  l.health->currentHealth = 5;  // one strike is enough
  bool frozen = false;
  for (int i = 0; i < 900 && !l.DeathScreen()->activeSelf(); ++i) {
    l.game.Step();
    if (!l.health->isPlayerAlive && !l.DeathScreen()->activeSelf()) {
      frozen = frozen || l.player->GetComponent<PhysicsBody>()->BodyKind() == BodyType::Static;
    }
  }
  ASSERT_TRUE(l.DeathScreen()->activeSelf()) << "the guard never killed the ninja";
  EXPECT_FALSE(l.health->isPlayerAlive);
  EXPECT_LE(l.health->currentHealth, 0);
  EXPECT_TRUE(frozen) << "the dead ninja is held still while its death animation plays";
  EXPECT_EQ(l.game->timeScale(), 0.0f);
  ASSERT_TRUE(l.RespawnButton()->activeSelf());
  l.RespawnButton()->GetComponent<Button>()->Click();
  EXPECT_FALSE(l.DeathScreen()->activeSelf());
  EXPECT_EQ(l.game->timeScale(), 1.0f);
  EXPECT_TRUE(l.health->isPlayerAlive);
  EXPECT_EQ(l.health->currentHealth, 100);
  EXPECT_EQ(l.player->Position(), spawn);
}

// A ninja who drops off the far end of the valley falls out of the level: it dies there,
// the death screen opens and its respawn button brings it back at the lit checkpoint.
TEST(DeathScreenTest, FallingOutOfTheLevelEndsAtTheDeathScreenAndTheRespawnBringsItBack) {
  Level l;
  l.LightCheckpoint("Checkpoint 1");
  const Vec2 spawn = l.game->FindPath("Checkpoint 1/Spawn Point")->Position();
  l.player->SetPosition({114, 6});  // past the last column of the valley's ground
  for (int i = 0; i < 300 && !l.DeathScreen()->activeSelf(); ++i) l.game.Step();
  ASSERT_TRUE(l.DeathScreen()->activeSelf());
  EXPECT_FALSE(l.health->isPlayerAlive);
  EXPECT_LT(l.player->Position().y, 0.0f) << "lost below the ground line";
  ASSERT_TRUE(l.RespawnButton()->activeSelf());
  l.RespawnButton()->GetComponent<Button>()->Click();
  l.game.Step(30);
  EXPECT_TRUE(l.health->isPlayerAlive);
  EXPECT_EQ(l.health->currentHealth, 100);
  EXPECT_NEAR(l.player->Position().x, spawn.x, 0.05f);
  EXPECT_NEAR(l.player->Position().y, spawn.y, 0.6f) << "standing at the checkpoint, not falling again";
}

// A screen closed by a respawn opens again on the next death, and decides the respawn
// button anew.
TEST(DeathScreenTest, DyingTwiceInOneVisitOpensTheScreenAgain) {
  Level l;
  l.LightCheckpoint("Checkpoint 1");
  l.Die();
  l.RespawnButton()->GetComponent<Button>()->Click();
  ASSERT_FALSE(l.DeathScreen()->activeSelf());
  l.game.Step(70);  // past the hurt cooldown of the first death
  l.Die();
  EXPECT_TRUE(l.DeathScreen()->activeSelf());
  EXPECT_TRUE(l.RespawnButton()->activeSelf());
  EXPECT_EQ(l.game->timeScale(), 0.0f);
  EXPECT_FALSE(l.InGameUIShown());

  // The respawn point is switched off (once the ninja, respawned inside the lantern, has
  // touched it again): the next death offers no respawn.
  l.RespawnButton()->GetComponent<Button>()->Click();
  l.game.Step(70);
  l.game.Find("Checkpoint 1")->GetComponent<Checkpoint>()->ResetCheckpoint();
  l.Die();
  EXPECT_TRUE(l.DeathScreen()->activeSelf());
  EXPECT_FALSE(l.RespawnButton()->activeSelf());
}

struct PointCase {
  const char* name;
  Vec3 point;
  bool offered;
};

class RespawnOfferTest : public ::testing::TestWithParam<PointCase> {};

// The respawn button shows when the respawn point lies at least 1e-5 from the origin: a
// checkpoint placed exactly at the origin counts as none.
TEST_P(RespawnOfferTest, TheButtonShowsOnlyForAPointAwayFromTheOrigin) {
  Level l;
  Checkpoint::LastCheckpointPosition = GetParam().point;
  l.DeathScreen()->SetActive(true);
  EXPECT_EQ(l.RespawnButton()->activeSelf(), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Points, RespawnOfferTest,
                         ::testing::Values(PointCase{"Origin", {0, 0, 0}, false},
                                           PointCase{"AHairFromTheOrigin", {1e-6f, 0, 0}, false},
                                           PointCase{"JustFarEnough", {0, 1e-5f, 0}, true},
                                           PointCase{"NegativeSide", {-3, 0, 0}, true},
                                           PointCase{"ALantern", {17, 4.7f, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The respawn point is one value for the whole game. A level without checkpoints must not
// offer a respawn at the point another level left.
TEST(DeathScreenTest, ALevelWithoutCheckpointsForgetsThePointAnotherLevelLeft) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  Checkpoint::LastCheckpointPosition = {17, 4.7f, 0};  // lit in Level 1
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5], "components": [{"type": "BoxCollider", "size": [40, 1]}]},
    {"template": "templates/player.json", "position": [0, 0.68]},
    {"template": "templates/in_game_ui.json"},
    {"template": "templates/level_screens.json"}]})"));
  EXPECT_EQ(Checkpoint::LastCheckpointPosition, Vec3{});
  game.Step(5);
  game.Find("Player")->GetComponent<PlayerHealth>()->TakeDamage(100000);
  game.Step(90);
  ASSERT_TRUE(game->FindPath("Screens/Death Screen")->activeSelf());
  EXPECT_FALSE(game->FindPath("Screens/Death Screen/Panel/Respawn")->activeSelf());
}

}  // namespace
}  // namespace kb
