// Every level of the chapter makes its enemies stronger by its number, once: each
// swordsman and boss placed in "Level N" (in the scene file or drawn on a Tiled map)
// strikes for 4 x N more and holds 10 x N more health than in the same level loaded as
// "Level 0", whose number adds nothing; and it starts the level at that raised health.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyHealth.h"
#include "support/TestGame.h"

namespace kb {
namespace {

struct Strength {
  int damage = 0;
  int health = 0;
  bool strikes = false;
  bool hurts = false;
};

/// Each enemy's strike damage and maximum health after the scene's first frame, by path.
std::map<std::string, Strength> EnemiesOf(const std::string& sceneText, const std::string& sceneName) {
  test::TestGame game;
  EXPECT_TRUE(game->LoadSceneFromText(sceneText, sceneName)) << sceneName;
  game.Step();
  std::map<std::string, Strength> out;
  for (EnemyHealth* h : game->FindAll<EnemyHealth>()) {
    // The raise came at creation, before the enemy filled its health from its maximum.
    EXPECT_EQ(h->currentHealth, h->maxHealth) << sceneName << ": " << h->entity().Path();
    out[h->entity().Path()].health = h->maxHealth;
    out[h->entity().Path()].hurts = true;
  }
  for (EnemyAttack* a : game->FindAll<EnemyAttack>()) {
    out[a->entity().Path()].damage = a->attackDamage;
    out[a->entity().Path()].strikes = true;
  }
  return out;
}

class LevelEnemyScalingTest : public testing::TestWithParam<int> {};

TEST_P(LevelEnemyScalingTest, EachEnemyIsRaisedOnceByTheLevelNumber) {
  const int level = GetParam();
  std::ifstream file(std::string(KB_CONTENT_DIR) + "/scenes/level" + std::to_string(level) + ".json");
  ASSERT_TRUE(file) << "scenes/level" << level << ".json";
  std::stringstream text;
  text << file.rdbuf();

  const auto base = EnemiesOf(text.str(), "Level 0");
  const auto raised = EnemiesOf(text.str(), "Level " + std::to_string(level));
  EXPECT_FALSE(raised.empty()) << "every level has enemies";
  ASSERT_EQ(raised.size(), base.size());
  for (const auto& [path, strength] : raised) {
    ASSERT_TRUE(base.contains(path)) << path;
    if (strength.strikes) {
      EXPECT_EQ(strength.damage - base.at(path).damage, 4 * level) << path;
    }
    if (strength.hurts) {
      EXPECT_EQ(strength.health - base.at(path).health, 10 * level) << path;
    }
  }
}

// Level 1 stands among them: its enemies too gain 4 damage and 10 health.
INSTANTIATE_TEST_SUITE_P(FirstChapter, LevelEnemyScalingTest, testing::Range(1, 11),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace kb
