// Enemy strikes: one strike per cooldown however often it is asked for, the blow's circle
// around the attack point, who can be hurt, and contact damage.

#include <gtest/gtest.h>

#include <vector>

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyFixture.h"
#include "enemies/EnemyHit.h"
#include "platform/physics/CircleCollider.h"

namespace kb {
namespace {

using test::EnemyFixture;

// A floating striker at x = 10 facing right, its attack point one unit ahead.
std::string Striker(float range = 1.3f, const std::string& layers = R"(["Player"])") {
  return R"({"name": "Striker", "layer": "Enemy", "position": [10, 1], "components": [
      {"type": "PhysicsBody", "gravityScale": 0, "freezeRotation": true},
      {"type": "EnemyAttack", "attackPoint": "./Point", "attackRange": )" + std::to_string(range) +
         R"(, "playerLayers": )" + layers + R"(, "attackDamage": 7}],
     "children": [{"name": "Point", "position": [1, 0]}]})";
}

void PlaceAt(Entity* e, Vec2 at) {
  e->GetComponent<PhysicsBody>()->SetPosition(at);
  e->GetComponent<PhysicsBody>()->SetVelocity({0, 0});
}

/// Asks for a strike every frame for `seconds` of real time, finishing each strike 0.6 s
/// of game time after it starts; returns the game times at which strikes started.
std::vector<double> StrikeStarts(EnemyFixture& f, EnemyAttack& attack, float seconds) {
  std::vector<double> starts;
  const int frames = static_cast<int>(seconds * 60.0f);
  for (int i = 0; i < frames; ++i) {
    const bool before = attack.isAttacking;
    attack.StartAttack();
    if (!before && attack.isAttacking) starts.push_back(f.game->time().time);
    if (attack.isAttacking && f.game->time().time - starts.back() >= 0.6) attack.FinishAttack();
    f.Step();
  }
  return starts;
}

TEST(EnemyAttackTest, RequestsEveryFrameStartOneStrikePerCooldown) {
  EnemyFixture f(Striker());
  auto* attack = f.Get<EnemyAttack>("Striker");
  const std::vector<double> starts = StrikeStarts(f, *attack, 5.0f);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[1] - starts[0], 2.0, 1.0 / 30);
  EXPECT_NEAR(starts[2] - starts[1], 2.0, 1.0 / 30);
}

TEST(EnemyAttackTest, AStrikeThatNeverFinishesBlocksTheNext) {
  EnemyFixture f(Striker());
  auto* attack = f.Get<EnemyAttack>("Striker");
  attack->StartAttack();
  f.game.StepSeconds(5.0f);
  attack->nextAttackTime = 0;
  attack->StartAttack();
  EXPECT_TRUE(attack->isAttacking);
  attack->FinishAttack();
  attack->PerformAttack();  // a late blow of the clip does nothing
  EXPECT_EQ(f.playerHealth->currentHealth, 100);
}

TEST(EnemyAttackTest, InSlowMotionTheCooldownLastsLongerInRealTime) {
  EnemyFixture f(Striker());
  f.game->SetTimeScale(0.3f);
  auto* attack = f.Get<EnemyAttack>("Striker");
  const double realStart = f.game->time().unscaledTime;
  std::vector<double> realStarts;
  for (int i = 0; i < 60 * 8; ++i) {
    const bool before = attack->isAttacking;
    attack->StartAttack();
    if (!before && attack->isAttacking) realStarts.push_back(f.game->time().unscaledTime - realStart);
    if (attack->isAttacking && realStarts.size() == 1 && f.game->time().unscaledTime - realStart > 1.0)
      attack->FinishAttack();
    f.Step();
  }
  ASSERT_EQ(realStarts.size(), 2u);
  EXPECT_NEAR(realStarts[1] - realStarts[0], 2.0 / 0.3, 1.0 / 30);
}

struct BlowCase {
  const char* name;
  float playerX;
  const char* layers;
  bool hurt;
};

class EnemyBlowTest : public ::testing::TestWithParam<BlowCase> {};

TEST_P(EnemyBlowTest, TheCircleIsCentredOnTheAttackPoint) {
  EnemyFixture f(Striker(1.3f, GetParam().layers));
  PlaceAt(f.player, {GetParam().playerX, 1});
  auto* attack = f.Get<EnemyAttack>("Striker");
  attack->StartAttack();
  attack->PerformAttack();
  EXPECT_EQ(f.playerHealth->currentHealth, GetParam().hurt ? 93 : 100);
}

INSTANTIATE_TEST_SUITE_P(
    Blows, EnemyBlowTest,
    ::testing::Values(BlowCase{"InFront", 11.8f, R"(["Player"])", true},
                      // within the reach measured from the enemy, outside the circle
                      BlowCase{"BehindWithinReach", 8.9f, R"(["Player"])", false},
                      BlowCase{"OnALayerOutsideTheMask", 11.8f, R"(["PlayerStealth"])", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyAttackTest, TwoCollidersOfTheNinjaInTheCircleMeetItsHurtCooldown) {
  EnemyFixture f(Striker(2.0f));
  PlaceAt(f.player, {11.5f, 1});
  f.player->AddComponent<CircleCollider>();
  f.Step();
  auto* attack = f.Get<EnemyAttack>("Striker");
  attack->StartAttack();
  attack->PerformAttack();
  EXPECT_EQ(f.playerHealth->currentHealth, 93);
}

// An entity with a player health that is not the tagged ninja: a decoy, a second
// character.
const char* kDecoy = R"({"name": "Decoy", "layer": "Player", "position": [11.6, 1], "components": [
    {"type": "PhysicsBody", "gravityScale": 0},
    {"type": "BoxCollider", "size": [0.5, 1.2]},
    {"type": "PlayerHealth", "playerStats": "data/PlayerStats.json"}]})";

TEST(EnemyAttackTest, OnlyTheTaggedNinjaIsStruckButContactHurtsAnyPlayerHealth) {
  EnemyFixture f(Striker() + "," + kDecoy + R"(,
      {"name": "Thorns", "layer": "Enemy", "position": [30, 1], "components": [
        {"type": "BoxCollider", "size": [1, 1], "isTrigger": true}, {"type": "EnemyHit", "hitDamage": 12}]})");
  auto* decoy = f.Get<PlayerHealth>("Decoy");
  auto* attack = f.Get<EnemyAttack>("Striker");
  attack->StartAttack();
  attack->PerformAttack();
  EXPECT_EQ(decoy->currentHealth, 100);

  PlaceAt(f.game.Find("Decoy"), {30, 1});
  f.Step(2);
  EXPECT_EQ(decoy->currentHealth, 88);
  f.Step(120);
  EXPECT_EQ(decoy->currentHealth, 88) << "staying inside does not hurt again";
  PlaceAt(f.game.Find("Decoy"), {35, 1});
  f.Step(2);
  PlaceAt(f.game.Find("Decoy"), {30, 1});
  f.Step(2);
  EXPECT_EQ(decoy->currentHealth, 76) << "leaving and coming back does";
}

}  // namespace
}  // namespace kb
