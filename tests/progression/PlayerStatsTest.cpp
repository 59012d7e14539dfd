#include <gtest/gtest.h>

#include "progression/InventoryFixture.h"

namespace kb {
namespace {

TEST(PlayerStatsTest, StoreWithoutStatsGivesTheAssetsValues) {
  test::ProgressionGame g;
  PlayerStats& s = g.Stats();
  EXPECT_EQ(s.damage, 1);
  EXPECT_EQ(s.maxHealth, 100);
  EXPECT_EQ(s.surikenDamage, 1);
  EXPECT_EQ(s.damageUpgradeCost, 1);
  EXPECT_FALSE(g.store().HasKey("PlayerDamage"));
}

TEST(PlayerStatsTest, FirstUpgradeStoresAllSixValues) {
  test::ProgressionGame g;
  g.Stats().IncreaseSurikenDamage();
  for (const char* key : {"PlayerDamage", "PlayerMaxHealth", "PlayerSurikenDamage", "PlayerDamageCost",
                          "PlayerHealthCost", "PlayerSurikenDamageCost"})
    EXPECT_TRUE(g.store().HasKey(key)) << key;
  EXPECT_EQ(g.store().GetInt("PlayerSurikenDamage", 0), 2);
  EXPECT_EQ(g.store().GetInt("PlayerSurikenDamageCost", 0), 6);
  EXPECT_EQ(g.store().GetInt("PlayerHealthCost", 0), 1);
}

struct PriceCase {
  const char* name;
  void (PlayerStats::*upgrade)();
  int PlayerStats::*cost;
  std::vector<int> prices;
};

class PriceProgressionTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceProgressionTest, EachUpgradeRaisesThePriceByItsStep) {
  test::ProgressionGame g;
  PlayerStats& s = g.Stats();
  for (int expected : GetParam().prices) {
    EXPECT_EQ(s.*(GetParam().cost), expected);
    (s.*(GetParam().upgrade))();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PriceProgressionTest,
    ::testing::Values(PriceCase{"Damage", &PlayerStats::IncreaseDamage, &PlayerStats::damageUpgradeCost, {1, 6, 11, 16}},
                      PriceCase{"Suriken", &PlayerStats::IncreaseSurikenDamage,
                                &PlayerStats::surikenDamageUpgradeCost, {1, 6, 11, 16}},
                      PriceCase{"Health", &PlayerStats::IncreaseMaxHealth, &PlayerStats::healthUpgradeCost,
                                {1, 11, 21, 31}}),
    [](const auto& info) { return std::string(info.param.name); });

// A save whose values and prices stand at the 32-bit limit: one more upgrade of each
// kind leaves them there, never wrapped round to a negative damage or price.
TEST(PlayerStatsTest, UpgradesAtTheSavedLimitStopThere) {
  test::ProgressionGame g;
  for (const char* key : {"PlayerDamage", "PlayerMaxHealth", "PlayerSurikenDamage", "PlayerDamageCost",
                          "PlayerHealthCost", "PlayerSurikenDamageCost"})
    g.store().SetInt(key, 2147483647);
  PlayerStats& s = g.Stats();
  ASSERT_EQ(s.damage, 2147483647);
  s.IncreaseDamage();
  s.IncreaseMaxHealth();
  s.IncreaseSurikenDamage();
  for (int value : {s.damage, s.maxHealth, s.surikenDamage, s.damageUpgradeCost, s.healthUpgradeCost,
                    s.surikenDamageUpgradeCost})
    EXPECT_EQ(value, 2147483647);
  EXPECT_EQ(g.store().GetInt("PlayerHealthCost", 0), 2147483647);
}

TEST(PlayerStatsTest, UpgradesPersistAcrossARestartOfTheProgram) {
  test::TempDir data;
  {
    test::ProgressionGame g(data.path());
    g.Inventory().AddCoins(40);
    g.Stats().IncreaseMaxHealth();
    g.Stats().IncreaseDamage();
  }
  test::ProgressionGame g(data.path());
  EXPECT_EQ(g.Stats().maxHealth, 110);
  EXPECT_EQ(g.Stats().damage, 2);
  EXPECT_EQ(g.Stats().healthUpgradeCost, 11);
  EXPECT_EQ(g.Inventory().coins, 40);
}

}  // namespace
}  // namespace kb
