/*
 * Checks the player's upgradable stats: the values read from a store without them, the price
 * steps, the stop at the int limit, survival of a restart and the repair of impossible saved
 * values. Saved values are prepared either by filling the store before the stats are first asked
 * for, or by writing store.json before the game is built. Results are then read from the live
 * objects, the store, or the file opened afresh.
 */
#include <gtest/gtest.h>

#include <fstream>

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
  // Asking for the stats must not write them; the keys appear only with the first upgrade.
  EXPECT_FALSE(g.store().HasKey("PlayerDamage"));
}

TEST(PlayerStatsTest, FirstUpgradeStoresAllSixValues) {
  test::ProgressionGame g;
  // One upgrade of a single kind has to store the untouched values too, such as the health price
  // still at 1. The upgraded kind goes from damage 1 to 2 and from price 1 to 1 + 5 = 6.
  g.Stats().IncreaseSurikenDamage();
  for (const char* key : {"PlayerDamage", "PlayerMaxHealth", "PlayerSurikenDamage", "PlayerDamageCost",
                          "PlayerHealthCost", "PlayerSurikenDamageCost"})
    EXPECT_TRUE(g.store().HasKey(key)) << key;
  EXPECT_EQ(g.store().GetInt("PlayerSurikenDamage", 0), 2);
  EXPECT_EQ(g.store().GetInt("PlayerSurikenDamageCost", 0), 6);
  EXPECT_EQ(g.store().GetInt("PlayerHealthCost", 0), 1);
}

// Member pointers let one test body drive the three kinds of upgrade, each with the price field
// that belongs to it.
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
  // The price is compared before the upgrade runs, so the first entry is the starting price.
  // Damage then goes 1, 6, 11 in steps of 5 and health 1, 11, 21 in steps of 10. The game has no
  // coins here: the upgrade methods raise the price but do not charge it.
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
  // The store is filled before Stats() is called, because the stats have to load these values; the
  // ASSERT below stops the test if they did not.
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
  // 100 + 10 = 110 health, 1 + 1 = 2 damage and a health price of 1 + 10 = 11. The coins stay at
  // 40, as the upgrades themselves spend none.
  EXPECT_EQ(g.Stats().maxHealth, 110);
  EXPECT_EQ(g.Stats().damage, 2);
  EXPECT_EQ(g.Stats().healthUpgradeCost, 11);
  EXPECT_EQ(g.Inventory().coins, 40);
}

// A save edited by hand (or written by a broken build) may hold what play never makes: a
// ninja with no health, a katana that heals, a price that pays. Each such value is
// reported by its key, reads as the asset's own, and the repaired save is on the disk at
// once, so the next start is silent. A large but possible value stands.
struct SavedValueCase {
  const char* name;
  const char* key;
  int stored;
  int expected;
  // When true, an error naming the key is expected and the file must end up holding the expected
  // value; when false, the file keeps the stored one.
  bool reported;
};

class SavedValueTest : public ::testing::TestWithParam<SavedValueCase> {};

// Fetches both the stats and the inventory before choosing, so both are loaded whatever the key. A
// key not listed reads damageUpgradeCost, so a case for a further key needs its own line here.
int LoadedValue(test::ProgressionGame& g, const std::string& key) {
  PlayerStats& s = g.Stats();
  PlayerInventory& inv = g.Inventory();
  if (key == "PlayerCoins") return inv.coins;
  if (key == "PlayerShurikens") return inv.surikenCurrentQty;
  if (key == "PlayerDamage") return s.damage;
  if (key == "PlayerMaxHealth") return s.maxHealth;
  if (key == "PlayerSurikenDamage") return s.surikenDamage;
  if (key == "PlayerHealthCost") return s.healthUpgradeCost;
  return s.damageUpgradeCost;
}

TEST_P(SavedValueTest, AnImpossibleValueIsReportedAndReadAsTheAssetsOwn) {
  const SavedValueCase& c = GetParam();
  test::TempDir data;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game opens it. UnlockedLevel is a bystander: the repair of one key must leave the others in
  // place.
  std::ofstream(data.File("store.json")) << "{\"" << c.key << "\": " << c.stored << ", \"UnlockedLevel\": 4}";
  {
    test::ProgressionGame g(data.path());
    EXPECT_EQ(LoadedValue(g, c.key), c.expected);
    // The key is sought with its quotes, so an error about PlayerDamageCost does not pass for one
    // about PlayerDamage.
    EXPECT_EQ(g.game.log().ContainsError(std::string("\"") + c.key + "\""), c.reported);
    EXPECT_EQ(g.store().GetInt("UnlockedLevel", 0), 4);
  }
  Store onDisk(data.File("store.json"));
  // A value can be limited in play without being repaired: 2147483647 shurikens read as 10, yet no
  // error is logged and the file still holds 2147483647.
  EXPECT_EQ(onDisk.GetInt(c.key, 0), c.reported ? c.expected : c.stored);
  EXPECT_EQ(onDisk.GetInt("UnlockedLevel", 0), 4);
  test::ProgressionGame again(data.path());
  EXPECT_EQ(LoadedValue(again, c.key), c.expected);
  EXPECT_FALSE(again.game.log().ContainsError(c.key)) << "the repair was not saved";
}

// The line between reported and accepted differs by key: zero health is replaced by 100, while a
// price of zero stands.
INSTANTIATE_TEST_SUITE_P(
    HandEditedSaves, SavedValueTest,
    ::testing::Values(SavedValueCase{"NegativeCoins", "PlayerCoins", -50, 0, true},
                      SavedValueCase{"NegativeShurikens", "PlayerShurikens", -3, 0, true},
                      SavedValueCase{"ShurikensPastThePouch", "PlayerShurikens", 2147483647, 10, false},
                      SavedValueCase{"NoHealth", "PlayerMaxHealth", 0, 100, true},
                      SavedValueCase{"HealingKatana", "PlayerDamage", -3, 1, true},
                      SavedValueCase{"HealingShuriken", "PlayerSurikenDamage", -1, 1, true},
                      SavedValueCase{"PayingPrice", "PlayerDamageCost", -100, 1, true},
                      SavedValueCase{"FreeUpgradeStands", "PlayerHealthCost", 0, 0, false},
                      SavedValueCase{"HugeDamageStands", "PlayerDamage", 2147483647, 2147483647, false},
                      SavedValueCase{"HugeCoinsStand", "PlayerCoins", 2147483647, 2147483647, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kb
