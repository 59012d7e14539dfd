/*
 * Checks the player's coin and shuriken counts both in the live inventory object and in the store
 * entries PlayerCoins and PlayerShurikens. Tests start from an empty store unless two games are
 * given the same data directory, which is how a restart is played out. The store's flush counter
 * tells whether a call saved.
 */
#include <gtest/gtest.h>

#include "progression/InventoryFixture.h"

namespace kb {
namespace {

TEST(PlayerInventoryTest, FreshStoreStartsWithNothing) {
  test::ProgressionGame g;
  EXPECT_EQ(g.Inventory().coins, 0);
  EXPECT_EQ(g.Inventory().surikenCurrentQty, 0);
  EXPECT_EQ(g.Inventory().maxShurikenStorage, 10);
}

TEST(PlayerInventoryTest, SpendingExactlyAllCoinsSucceedsAndOneMoreIsRefusedWithoutSaving) {
  test::ProgressionGame g;
  PlayerInventory& inv = g.Inventory();
  inv.AddCoins(6);
  EXPECT_FALSE(inv.SpendCoins(7));
  EXPECT_EQ(inv.coins, 6);
  // Read after AddCoins has done its own save, so only the second refusal is measured.
  const int flushes = g.store().FlushCount();
  EXPECT_FALSE(inv.SpendCoins(7));
  EXPECT_EQ(g.store().FlushCount(), flushes);  // a refusal saves nothing
  EXPECT_TRUE(inv.SpendCoins(6));
  EXPECT_EQ(inv.coins, 0);
  EXPECT_EQ(g.store().GetInt("PlayerCoins", -1), 0);
}

TEST(PlayerInventoryTest, CoinsAtTheSavedLimitStopThereInsteadOfWrapping) {
  test::ProgressionGame g;
  PlayerInventory& inv = g.Inventory();
  inv.coins = 2147483600;
  // 2147483600 + 100 would land 53 past the int limit, so the sum has to stop at 2147483647.
  inv.AddCoins(100);
  EXPECT_EQ(inv.coins, 2147483647);
  // The unconfirmed sum is filled to the limit and then pushed by 5, and confirming adds it to
  // coins that are already full, so both additions have to stop at the limit.
  inv.AddUnconfirmedCoins(2147483647);
  inv.AddUnconfirmedCoins(5);
  inv.ConfirmCoins();
  EXPECT_EQ(inv.coins, 2147483647);
  EXPECT_EQ(g.store().GetInt("PlayerCoins", 0), 2147483647);
  EXPECT_TRUE(inv.SpendCoins(-5));  // a negative price is data's fault; it must not wrap either
  EXPECT_EQ(inv.coins, 2147483647);
}

struct ShurikenCase {
  const char* name;
  int carried;
  int capacity;
  int add;     // added (positive) or removed (negative)
  int expected;
};

class ShurikenClampTest : public ::testing::TestWithParam<ShurikenCase> {};

TEST_P(ShurikenClampTest, CountStaysBetweenZeroAndCapacity) {
  test::ProgressionGame g;
  PlayerInventory& inv = g.Inventory();
  const ShurikenCase& c = GetParam();
  // Both fields are set directly, which allows a start above capacity such as 14 of 10.
  inv.maxShurikenStorage = c.capacity;
  inv.surikenCurrentQty = c.carried;
  // Zero counts as adding, so the 14 of 10 case shows that adding nothing still trims the count to
  // 10 and stores it.
  if (c.add >= 0) inv.AddShurikens(c.add);
  else inv.RemoveShurikens(-c.add);
  EXPECT_EQ(inv.surikenCurrentQty, c.expected);
  EXPECT_EQ(g.store().GetInt("PlayerShurikens", -1), c.expected);
}

// 8 + 5 = 13 is cut to 10 and 2 - 3 = -1 is raised to 0. In the last case 3 + 2147483647 does not
// fit an int, so the clamp cannot rest on a plain int sum.
INSTANTIATE_TEST_SUITE_P(Clamps, ShurikenClampTest,
                         ::testing::Values(ShurikenCase{"AddPastCapacity", 8, 10, 5, 10},
                                           ShurikenCase{"RemovePastZero", 2, 10, -3, 0},
                                           ShurikenCase{"AddZeroAboveCapacity", 14, 10, 0, 10},
                                           ShurikenCase{"AddWithin", 3, 10, 4, 7},
                                           ShurikenCase{"RemoveOne", 3, 10, -1, 2},
                                           ShurikenCase{"AHugeBundleFillsThePouch", 3, 10, 2147483647, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerInventoryTest, EveryChangeIsWrittenThroughAndFlushed) {
  test::ProgressionGame g;
  PlayerInventory& inv = g.Inventory();
  const int before = g.store().FlushCount();
  inv.AddCoins(3);
  inv.AddShurikens(2);
  inv.RemoveShurikens(1);
  // One flush for each of the three calls; changes are not gathered into a later save.
  EXPECT_EQ(g.store().FlushCount(), before + 3);
  EXPECT_EQ(g.store().GetInt("PlayerCoins", -1), 3);
  EXPECT_EQ(g.store().GetInt("PlayerShurikens", -1), 1);
}

TEST(PlayerInventoryTest, UnconfirmedCoinsCountOnlyOnceConfirmedAndAreLostOnRestart) {
  test::TempDir data;
  {
    // The braces destroy this game before the next one opens the same directory.
    test::ProgressionGame g(data.path());
    PlayerInventory& inv = g.Inventory();
    inv.AddCoins(2);
    inv.AddUnconfirmedCoins(7);
    EXPECT_EQ(inv.coins, 2);
    EXPECT_EQ(g.store().GetInt("PlayerCoins", -1), 2);
  }
  {
    test::ProgressionGame g(data.path());  // the game was restarted before confirming
    PlayerInventory& inv = g.Inventory();
    EXPECT_EQ(inv.coins, 2);
    EXPECT_EQ(inv.UnconfirmedCoins(), 0);
    inv.AddUnconfirmedCoins(7);
    inv.ConfirmCoins();
    // The 7 coins left unconfirmed in the first run are gone, so 2 + 7 = 9, not 16.
    EXPECT_EQ(inv.coins, 9);
    EXPECT_EQ(inv.UnconfirmedCoins(), 0);
  }
  test::ProgressionGame g(data.path());
  EXPECT_EQ(g.Inventory().coins, 9);
}

TEST(PlayerInventoryTest, OneSharedInstanceOutlivesSceneLoads) {
  test::ProgressionGame g;
  PlayerInventory* first = &g.Inventory();
  first->AddCoins(4);
  ASSERT_TRUE(g.game->LoadSceneNow("Core Sandbox"));
  // The count alone would prove little, since AddCoins also stores it and a new object could load
  // it again; the equal address shows the object survived.
  EXPECT_EQ(&g.Inventory(), first);
  EXPECT_EQ(g.Inventory().coins, 4);
}

}  // namespace
}  // namespace kb
