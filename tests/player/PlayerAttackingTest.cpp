// The katana: the combo counter the animation controller sees press by press, the strike
// circle and what it hits, the damage it reads from the store, and the attack input
// across a death and a respawn.

#include <gtest/gtest.h>

#include "enemies/Destructible.h"
#include "enemies/EnemyHealth.h"
#include "player/CombatFixture.h"
#include "progression/PlayerStats.h"

namespace kb {
namespace {

using test::CombatFixture;

// Still clips: the swings never reach their strike and end events, so the counter moves
// by presses and by the combo window alone.
const char* kStillClips = R"({"Animator": {"speed": 0}})";

struct ComboCase {
  const char* name;
  std::vector<float> waits;  // seconds before each press
  std::vector<int> seen;     // "comboCounter" given to the controller by each press
  std::vector<int> after;    // comboCounter after each press
};

class ComboTest : public ::testing::TestWithParam<ComboCase> {};

TEST_P(ComboTest, EachPressShowsThePreviousStepAndAdvancesWithinTheWindow) {
  CombatFixture f("", kStillClips);
  const ComboCase& c = GetParam();
  for (size_t i = 0; i < c.waits.size(); ++i) {
    f.game.StepSeconds(c.waits[i]);
    f.attacking->Attack();
    EXPECT_EQ(f.animator->GetInt("comboCounter"), c.seen[i]) << "press " << i;
    EXPECT_EQ(f.attacking->comboCounter, c.after[i]) << "press " << i;
    EXPECT_TRUE(f.animator->GetBool("isAttacking"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ComboTest,
    ::testing::Values(ComboCase{"FourWithinASecond", {0.5f, 0.3f, 0.3f, 0.3f}, {0, 0, 1, 2}, {0, 1, 2, 0}},
                      ComboCase{"TheCycleGoesRound", {0.5f, 0.2f, 0.2f, 0.2f, 0.2f}, {0, 0, 1, 2, 0}, {0, 1, 2, 0, 1}},
                      ComboCase{"APauseOverASecondStartsOver", {0.5f, 0.5f, 1.1f}, {0, 0, 1}, {0, 1, 0}},
                      ComboCase{"EveryPressLate", {1.2f, 1.2f, 1.2f}, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerAttackingTest, TheComboWindowWaitsWhileTimeIsStopped) {
  CombatFixture f("", kStillClips);
  f.attacking->Attack();
  f.game->SetTimeScale(0.0f);  // a screen is open
  f.game.StepSeconds(3.0f);
  f.game->SetTimeScale(1.0f);
  f.attacking->Attack();
  EXPECT_EQ(f.attacking->comboCounter, 1);
}

TEST(PlayerAttackingTest, ResetAttackEndsTheAttackAndStartsTheComboOver) {
  CombatFixture f("", kStillClips);
  f.attacking->Attack();
  f.attacking->Attack();
  f.attacking->ResetAttack();
  EXPECT_FALSE(f.attacking->isAttacking);
  EXPECT_EQ(f.attacking->comboCounter, 0);
  EXPECT_FALSE(f.animator->GetBool("isAttacking"));
  EXPECT_EQ(f.animator->GetInt("comboCounter"), 0);
}

// The F key through the ninja's clips. The controller sees the step from before each
// press, so the second press of a flurry keeps the first swing going and the third and
// fourth bring in the second and the finishing swing; each swing strikes at its blow,
// and the end of the last one resets the attack.
TEST(PlayerAttackingTest, AFlurryOfPressesPlaysTheThreeSwingsAndTheLastOneEndsTheAttack) {
  CombatFixture f(R"({"name": "Crate", "template": "templates/crate.json", "position": [1.1, 0],
                      "overrides": {"Destructible": {"maxHealth": 100}}})");
  std::vector<std::string> states;
  for (int press = 0; press < 4; ++press) {
    f.Tap(KeyCode::F);
    f.Step(5);
    states.push_back(f.animator->CurrentStateName());
  }
  EXPECT_EQ(states, (std::vector<std::string>{"Attack1", "Attack1", "Attack2", "Attack3"}));
  EXPECT_TRUE(f.attacking->isAttacking);
  f.game.StepSeconds(0.6f);
  EXPECT_FALSE(f.attacking->isAttacking);
  EXPECT_EQ(f.attacking->comboCounter, 0);
  EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
  EXPECT_EQ(f.game.log().Count("hit Crate"), 3);
}

// A hit before the blow cuts the swing short: the hurt ends the attack, and the ninja does
// not swing again by itself once the hurt is over.
TEST(PlayerAttackingTest, AHitInTheMiddleOfASwingEndsItWithNoSwingOfItsOwnAfter) {
  CombatFixture f(R"({"name": "Crate", "template": "templates/crate.json", "position": [1.1, 0],
                      "overrides": {"Destructible": {"maxHealth": 100}}})");
  f.Tap(KeyCode::F);
  ASSERT_EQ(f.animator->CurrentStateName(), "Attack1");
  f.health->TakeDamage(1);
  std::vector<std::string> after;
  for (int frame = 0; frame < 60; ++frame) {
    f.Step();
    if (after.empty() || after.back() != f.animator->CurrentStateName()) after.push_back(f.animator->CurrentStateName());
  }
  EXPECT_EQ(after, (std::vector<std::string>{"Hurt", "Idle"}));
  EXPECT_FALSE(f.attacking->isAttacking);
  EXPECT_EQ(f.game.log().Count("hit Crate"), 0);
}

// Inside the circle: a crate, a swordsman, and a crate on a layer the blade ignores;
// outside it: another crate.
const char* kTargets = R"(
  {"name": "Crate", "template": "templates/crate.json", "position": [1.1, 0],
   "overrides": {"Destructible": {"maxHealth": 100}}},
  {"name": "Swordsman", "template": "templates/enemy_swordsman.json", "position": [1.3, 0.7],
   "overrides": {"EnemyHealth": {"maxHealth": 100}}},
  {"name": "Decoy", "template": "templates/crate.json", "layer": "Default", "position": [0.9, 0],
   "overrides": {"Destructible": {"maxHealth": 100}}},
  {"name": "Far Crate", "template": "templates/crate.json", "position": [4, 0],
   "overrides": {"Destructible": {"maxHealth": 100}}})";

TEST(PlayerAttackingTest, AStrikeHitsWhatIsInTheCircleOnTheEnemyLayersAndPlaysHitParticles) {
  CombatFixture f(kTargets);
  f.attacking->PerformAttack();
  EXPECT_TRUE(f.game.log().Contains("hit Crate"));
  EXPECT_TRUE(f.game.log().Contains("hit Swordsman"));
  EXPECT_FALSE(f.game.log().Contains("hit Decoy"));
  EXPECT_FALSE(f.game.log().Contains("hit Far Crate"));
  EXPECT_EQ(f.Get<Destructible>("Crate")->health, 99);
  EXPECT_EQ(f.Get<EnemyHealth>("Swordsman")->currentHealth, 99);
  EXPECT_EQ(f.Get<Destructible>("Decoy")->health, 100);
  EXPECT_EQ(f.Get<Destructible>("Far Crate")->health, 100);
  EXPECT_TRUE(f.swing->IsPlaying());
  int playing = 0;
  for (const char* name : {"Player/Hit Point/Sparks", "Player/Hit Point/Flash"})
    playing += f.game->FindPath(name)->GetComponent<ParticleEffect>()->IsPlaying() ? 1 : 0;
  EXPECT_GE(playing, 1);
}

TEST(PlayerAttackingTest, TheHitPointMirrorsWithTheFacing) {
  CombatFixture f(R"({"name": "Left Crate", "template": "templates/crate.json", "position": [-1.1, 0],
                      "overrides": {"Destructible": {"maxHealth": 100}}})");
  f.attacking->PerformAttack();
  EXPECT_FALSE(f.game.log().Contains("hit Left Crate"));
  f.Face(-1.0f);
  f.attacking->PerformAttack();
  EXPECT_TRUE(f.game.log().Contains("hit Left Crate"));
}

TEST(PlayerAttackingTest, AStrikeOnNothingStillPlaysASwordSound) {
  CombatFixture f;
  f.attacking->PerformAttack();
  EXPECT_TRUE(f.swing->IsPlaying());
  EXPECT_FALSE(f.game.log().Contains("hit "));
}

TEST(PlayerAttackingTest, APressWhileDeadDoesNothing) {
  CombatFixture f("", kStillClips);
  f.health->TakeDamage(1000);
  ASSERT_FALSE(f.health->isPlayerAlive);
  f.Tap(KeyCode::F);
  f.attacking->Attack();  // a direct call as well, as a button hook would make
  EXPECT_FALSE(f.attacking->isAttacking);
  EXPECT_FALSE(f.animator->GetBool("isAttacking"));
  EXPECT_EQ(f.attacking->comboCounter, 0);
}

// Each death unsubscribes and each respawn subscribes again: after two of them a press
// still runs Attack once (twice would advance the counter to 1 within the window).
TEST(PlayerAttackingTest, AfterDeathsAndRespawnsOnePressRunsAttackOnce) {
  CombatFixture f("", kStillClips);
  for (int life = 0; life < 2; ++life) {
    f.health->TakeDamage(1000);
    f.Step(2);
    f.health->ResetPlayerState();
    f.Step(2);
  }
  f.game.StepSeconds(1.5f);
  f.Tap(KeyCode::F);
  EXPECT_TRUE(f.attacking->isAttacking);
  EXPECT_EQ(f.attacking->comboCounter, 0);
  EXPECT_GT(f.attacking->comboTimeCounter, 0.9f);
}

TEST(PlayerAttackingTest, DamageSetTo25HitsEachTargetFor25AndOutlivesARestart) {
  test::TempDir data;
  {
    CombatFixture f(kTargets, "{}", data.path());
    f.attacking->SetPlayerDamage(25);
    EXPECT_EQ(f.attacking->GetPlayerDamage(), 25);
    f.attacking->PerformAttack();
    EXPECT_EQ(f.Get<Destructible>("Crate")->health, 75);
    EXPECT_EQ(f.Get<EnemyHealth>("Swordsman")->currentHealth, 75);
  }
  CombatFixture f(kTargets, "{}", data.path());
  EXPECT_EQ(f.attacking->GetPlayerDamage(), 25);
  f.attacking->PerformAttack();
  EXPECT_EQ(f.Get<Destructible>("Crate")->health, 75);
}

// The store is read at every strike: an upgrade bought meanwhile counts at once.
TEST(PlayerAttackingTest, EachStrikeReadsTheDamageFromTheStore) {
  CombatFixture f(kTargets);
  f.game->store().SetInt(PlayerStats::DamageKey, 7);
  f.attacking->PerformAttack();
  EXPECT_EQ(f.Get<Destructible>("Crate")->health, 93);
}

}  // namespace
}  // namespace kb
