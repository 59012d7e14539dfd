// Level scaling: the level number read from the scene's name, the damage and health it
// adds to the enemies present when the scene is created, and the health bar that shows
// the raised maximum.

#include <gtest/gtest.h>

#include <climits>

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyConfigurator.h"
#include "enemies/EnemyFixture.h"
#include "enemies/EnemyHealthUI.h"
#include "platform/ui/Slider.h"

namespace kb {
namespace {

using test::EnemyFixture;

// The base values matter to every expectation below: damage 6 and health 20 before scaling. The
// entity has no body or collider and stands 30 units from the ninja, so nothing but the scaling
// changes its numbers.
std::string Enemy(const std::string& name, bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "position": [30, 1], "components": [
      {"type": "EnemyAttack", "attackDamage": 6}, {"type": "EnemyHealth", "maxHealth": 20}]})";
}
const char* kConfigurator = R"({"name": "Scaling", "components": [{"type": "EnemyConfigurator"}]})";

// `damage` and `health` are the values expected after scaling. Each level adds 4 damage and 10
// health, so "Level 12" gives 6 + 48 = 54 and 20 + 120 = 140.
struct LevelCase {
  const char* name;
  const char* scene;
  int damage;
  int health;
};

class EnemyLevelScalingTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(EnemyLevelScalingTest, RaisesDamageAndHealthByTheLevelNumber) {
  const LevelCase& c = GetParam();
  EnemyFixture f(std::string(kConfigurator) + "," + Enemy("Guard"), c.scene);
  EXPECT_EQ(f.Get<EnemyAttack>("Guard")->attackDamage, c.damage);
  EXPECT_EQ(f.Get<EnemyHealth>("Guard")->GetMaxHealth(), c.health);
  // The fixture has already run one frame, in which current health takes over the maximum. The
  // raise has to come before that copy, or the guard would start with 20 points under a higher
  // maximum.
  EXPECT_EQ(f.Get<EnemyHealth>("Guard")->GetCurrentHealth(), c.health) << "copied on the first frame";
}

// A name without a readable number counts as level 1, and so does a number too large for an int.
// Zero and negative levels are taken as they are: -1 lowers damage to 2 and health to 10.
// 999999999 still fits an int, but four times it does not, so the sums stop at the integer limits
// instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    SceneNames, EnemyLevelScalingTest,
    ::testing::Values(LevelCase{"Level1", "Level 1", 10, 30}, LevelCase{"Level2", "Level 2", 14, 40},
                      LevelCase{"Level12", "Level 12", 54, 140}, LevelCase{"Level0", "Level 0", 6, 20},
                      LevelCase{"NotANumber", "Level One", 10, 30}, LevelCase{"Empty", "Level ", 10, 30},
                      LevelCase{"SpacesAround", "Level  7 ", 34, 90}, LevelCase{"Signed", "Level -1", 2, 10},
                      LevelCase{"PrefixTwice", "Level Level 3", 18, 50},
                      LevelCase{"LowerCase", "level 3", 10, 30}, LevelCase{"MainMenu", "Main Menu", 10, 30},
                      LevelCase{"OutOfRange", "Level 99999999999", 10, 30},
                      LevelCase{"Saturates", "Level 999999999", INT_MAX, INT_MAX},
                      LevelCase{"SaturatesLow", "Level -999999999", INT_MIN, INT_MIN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyConfiguratorTest, TwoConfiguratorsRaiseTwice) {
  EnemyFixture f(std::string(kConfigurator) + "," + Enemy("Guard") +
                     R"(, {"name": "Scaling 2", "components": [{"type": "EnemyConfigurator"}]})",
                 "Level 2");
  // Each configurator adds the full level 2 bonus on top of the other's: 6 + 8 + 8 = 22 damage,
  // and 20 + 20 + 20 = 60 health.
  EXPECT_EQ(f.Get<EnemyAttack>("Guard")->attackDamage, 22);
  EXPECT_EQ(f.Get<EnemyHealth>("Guard")->maxHealth, 60);
}

TEST(EnemyConfiguratorTest, InactiveAndLaterEnemiesKeepTheirValues) {
  EnemyFixture f(std::string(kConfigurator) + "," + Enemy("Sleeper", false), "Level 3");
  EXPECT_EQ(f.game.Find("Sleeper")->GetComponent<EnemyAttack>()->attackDamage, 6);
  Entity* late = f.game->Instantiate("templates/enemy_swordsman.json", {40, 0.7f});
  ASSERT_NE(late, nullptr);
  f.Step();
  // 2 is the template's own maximum; at level 3 a scaled swordsman would have 32.
  EXPECT_EQ(late->GetComponent<EnemyHealth>()->maxHealth, 2);
  EXPECT_EQ(f.Get<EnemyConfigurator>("Scaling")->enemiesHealth.size(), 0u);
}

TEST(EnemyHealthUITest, TheBarShowsTheRaisedMaximumThenEachHit) {
  EnemyFixture f(std::string(kConfigurator) + R"(, {"template": "templates/enemy_swordsman.json", "position": [30, 0.7]})",
                 "Level 1");
  f.Step();
  auto* bar = f.game.Find("Swordsman")->FindChild("Health Bar/Bar")->GetComponent<Slider>();
  // The template's 2 points plus 10 for level 1.
  EXPECT_FLOAT_EQ(bar->maxValue, 12.0f);
  EXPECT_FLOAT_EQ(bar->value, 12.0f);
  f.Get<EnemyHealth>("Swordsman")->GetDamage(5);
  EXPECT_FLOAT_EQ(bar->value, 7.0f);
  f.Get<EnemyHealth>("Swordsman")->GetDamage(20);  // overkill shows as empty
  // Health itself goes to 7 - 20 = -13; the bar stops at its lower end.
  EXPECT_FLOAT_EQ(bar->value, 0.0f);
}

}  // namespace
}  // namespace kb
