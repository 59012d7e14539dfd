// Shuriken throws: the stock, the throw clip's spawn, the level flight along the facing,
// what a shuriken hits and passes, and its end on a hit or out of view.

#include <gtest/gtest.h>

#include "enemies/Destructible.h"
#include "enemies/EnemyHealth.h"
#include "player/CombatFixture.h"
#include "player/Suriken.h"
#include "progression/PlayerInventory.h"
#include "progression/PlayerStats.h"
#include "platform/ui/TextLabel.h"

namespace kb {
namespace {

using test::CombatFixture;

/// The shurikens in flight.
std::vector<Entity*> Shurikens(CombatFixture& f) {
  std::vector<Entity*> out;
  for (const auto& e : f.game->entities())
    if (!e->IsRemoved() && e->GetComponent<Suriken>()) out.push_back(e.get());
  return out;
}

void SetStock(CombatFixture& f, int qty) {
  PlayerInventory& inventory = *f.throwing->playerInventory;
  inventory.RemoveShurikens(inventory.surikenCurrentQty);
  inventory.AddShurikens(qty);
}

TEST(PlayerThrowSurikenTest, TheLastShurikenLeavesTheStockEmptyAndTheNextPressDoesNothing) {
  CombatFixture f;
  SetStock(f, 1);
  f.Tap(KeyCode::T);
  f.Step(2);
  EXPECT_EQ(f.animator->CurrentStateName(), "Throw");
  f.game.StepSeconds(0.3f);
  EXPECT_EQ(Shurikens(f).size(), 1u);
  EXPECT_EQ(f.throwing->playerInventory->surikenCurrentQty, 0);
  EXPECT_EQ(f.game->store().GetInt(PlayerInventory::ShurikensKey, -1), 0);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{11}));
  EXPECT_EQ(f.game->FindPath("Canvas/Player Status/Shurikens/Value")->GetComponent<TextLabel>()->text, "0 / 10");

  f.game.StepSeconds(0.5f);
  f.Tap(KeyCode::T);
  f.Step(2);
  EXPECT_NE(f.animator->CurrentStateName(), "Throw");
  f.game.StepSeconds(0.5f);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{11}));
}

// A second press while the throw plays sets the trigger again; with the last shuriken
// gone by the time that throw comes round, it throws nothing rather than a free one.
TEST(PlayerThrowSurikenTest, ASecondPressDuringTheLastThrowDoesNotThrowAFreeShuriken) {
  CombatFixture f;
  SetStock(f, 1);
  f.Tap(KeyCode::T);
  f.Step(2);
  f.Tap(KeyCode::T);  // the throw is still under way and the stock still 1
  f.game.StepSeconds(1.0f);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{11}));
  EXPECT_EQ(f.throwing->playerInventory->surikenCurrentQty, 0);
  int thrown = 0;
  for (const auto& line : f.game.log().Lines()) thrown += line.text.find("sfx slot 11") != std::string::npos;
  EXPECT_EQ(thrown, 1);
}

struct FacingCase {
  const char* name;
  float facing;
  float vx;
};

class ThrowFacingTest : public ::testing::TestWithParam<FacingCase> {};

TEST_P(ThrowFacingTest, TheShurikenFliesLevelTheWayTheNinjaFacesAtItsSpeed) {
  CombatFixture f;
  SetStock(f, 3);
  f.Face(GetParam().facing);
  f.throwing->SpawnSuriken();
  ASSERT_EQ(Shurikens(f).size(), 1u);
  Entity* shuriken = Shurikens(f)[0];
  Suriken* flight = shuriken->GetComponent<Suriken>();
  EXPECT_FLOAT_EQ(flight->throwDirection.x, GetParam().facing);
  const float startY = shuriken->Position().y;
  for (int frame = 0; frame < 3 && flight->throwDirection != Vec2{}; ++frame) f.Step();
  EXPECT_EQ(flight->throwDirection, (Vec2{0.0f, 0.0f}));
  PhysicsBody* body = shuriken->GetComponent<PhysicsBody>();
  EXPECT_FLOAT_EQ(body->Velocity().x, GetParam().vx);
  f.Step(20);
  EXPECT_FLOAT_EQ(body->Velocity().x, GetParam().vx);
  EXPECT_FLOAT_EQ(shuriken->Position().y, startY);
  EXPECT_EQ(f.throwing->playerInventory->surikenCurrentQty, 2);
}

INSTANTIATE_TEST_SUITE_P(Facings, ThrowFacingTest,
                         ::testing::Values(FacingCase{"Right", 1.0f, 16.0f}, FacingCase{"Left", -1.0f, -16.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurikenTest, LaunchMakesTheDirectionUnitLengthAndANearZeroOneNone) {
  CombatFixture f;
  Entity* shuriken = f.game->Instantiate("templates/suriken.json", {0.0f, 5.0f});
  Suriken* flight = shuriken->GetComponent<Suriken>();
  flight->Launch({3.0f, 4.0f});
  EXPECT_FLOAT_EQ(flight->throwDirection.x, 0.6f);
  EXPECT_FLOAT_EQ(flight->throwDirection.y, 0.8f);
  flight->Launch({0.000005f, 0.0f});
  EXPECT_EQ(flight->throwDirection, (Vec2{0.0f, 0.0f}));
  f.Step(5);
  EXPECT_EQ(shuriken->GetComponent<PhysicsBody>()->Velocity(), (Vec2{0.0f, 0.0f}));
}

// In the way at x = 2.5: a wall and a crate on a layer the shuriken does not hit.
TEST(SurikenTest, ItFliesThroughWhatIsNotOnItsEnemyLayers) {
  CombatFixture f(R"({"name": "Wall", "layer": "Ground", "position": [2.5, 1],
                      "components": [{"type": "BoxCollider", "size": [0.4, 3]}]},
                     {"name": "Decoy", "template": "templates/crate.json", "layer": "Default", "position": [4, 0]})");
  SetStock(f, 1);
  f.throwing->SpawnSuriken();
  Entity* shuriken = Shurikens(f)[0];
  f.game.StepSeconds(0.4f);
  EXPECT_FALSE(shuriken->IsRemoved());
  EXPECT_GT(shuriken->Position().x, 5.0f);
  EXPECT_EQ(f.Get<Destructible>("Decoy")->health, 3);
}

struct HitCase {
  const char* name;
  const char* target;  // "Target" at x = 3, 20 hit points
  float speed = 16.0f;  // units per second
};

class SurikenHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(SurikenHitTest, AHitDealsTheStoredShurikenDamageOnceAndTheShurikenGoes) {
  CombatFixture f(GetParam().target);
  f.game->store().SetInt(PlayerStats::SurikenDamageKey, 7);
  SetStock(f, 1);
  f.throwing->SpawnSuriken();
  Ref<Entity> shuriken(Shurikens(f)[0]);
  shuriken->GetComponent<Suriken>()->movingSpeed = GetParam().speed;
  f.game.StepSeconds(0.5f);
  EXPECT_FALSE(shuriken);
  int health = -1;
  if (auto* enemy = f.Get<EnemyHealth>("Target")) health = enemy->currentHealth;
  if (auto* crate = f.Get<Destructible>("Target")) health = crate->health;
  EXPECT_EQ(health, 13);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SurikenHitTest,
    ::testing::Values(HitCase{"Enemy", R"({"name": "Target", "template": "templates/enemy_swordsman.json",
                                          "position": [3, 0.7], "overrides": {"EnemyHealth": {"maxHealth": 20}}})"},
                      HitCase{"Breakable", R"({"name": "Target", "template": "templates/crate.json",
                                              "position": [3, 0], "overrides": {"Destructible": {"maxHealth": 20}}})"},
                      // A very fast shuriken (5 units a step) and an enemy a few pixels thin.
                      HitCase{"FastOnAThinEnemy", R"({"name": "Target", "layer": "Enemy", "position": [3, 0.8],
                          "components": [{"type": "BoxCollider", "size": [0.05, 1.6]},
                                         {"type": "EnemyHealth", "maxHealth": 20}]})",
                              300.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Two breakables that the shuriken meets in the same step: it hurts the first one only,
// and its leaving takes nothing from the second.
TEST(SurikenTest, OfTwoTargetsMetInOneStepOnlyOneIsHit) {
  CombatFixture f(R"({"name": "Crate A", "template": "templates/crate.json", "position": [3, 0],
                      "overrides": {"PhysicsBody": {"bodyType": "Static"}, "Destructible": {"maxHealth": 5}}},
                     {"name": "Crate B", "template": "templates/crate.json", "position": [3, 0], "layer": "Enemy",
                      "overrides": {"PhysicsBody": {"bodyType": "Static"}, "Destructible": {"maxHealth": 5}}})");
  SetStock(f, 1);
  f.throwing->SpawnSuriken();
  f.game.StepSeconds(0.5f);
  EXPECT_TRUE(Shurikens(f).empty());
  EXPECT_EQ(f.Get<Destructible>("Crate A")->health + f.Get<Destructible>("Crate B")->health, 9);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{11, 14}));
}

TEST(SurikenTest, AShurikenThatLeavesTheViewIsDestroyed) {
  CombatFixture f;
  SetStock(f, 1);
  f.throwing->SpawnSuriken();
  Ref<Entity> shuriken(Shurikens(f)[0]);
  f.game.StepSeconds(0.3f);
  ASSERT_TRUE(shuriken);
  f.game.StepSeconds(0.7f);  // past the camera's edge some 10.7 units away
  EXPECT_FALSE(shuriken);
}

}  // namespace
}  // namespace kb
