// Coins and upgrades survive the game being closed and started again: two runs of the
// executable on one data folder, each buying a katana upgrade with the keyboard.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "platform/core/Store.h"
#include "support/TestGame.h"

namespace kb {
namespace {

int RunUpgradeSession(const std::string& dataDir) {
  const std::string command = std::string("'") + KB_EXECUTABLE +
                              "' --headless --scene Upgrades --frames 40 --seed 3 --input '" + KB_TESTS_DIR +
                              "/data/upgrades_buy_katana.txt' --data-dir '" + dataDir + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgressAcrossRestartsTest, CoinsAndUpgradesCarryOverToTheNextRun) {
  test::TempDir data;
  std::ofstream(data.File("store.json")) << R"({"PlayerCoins": 20})";

  ASSERT_EQ(RunUpgradeSession(data.path()), 0);
  {
    Store store(data.File("store.json"));
    EXPECT_EQ(store.GetInt("PlayerCoins", -1), 19);
    EXPECT_EQ(store.GetInt("PlayerDamage", -1), 2);
    EXPECT_EQ(store.GetInt("PlayerDamageCost", -1), 6);
  }
  // The second run starts from what the first left: the upgrade now costs 6.
  ASSERT_EQ(RunUpgradeSession(data.path()), 0);
  Store store(data.File("store.json"));
  EXPECT_EQ(store.GetInt("PlayerCoins", -1), 13);
  EXPECT_EQ(store.GetInt("PlayerDamage", -1), 3);
  EXPECT_EQ(store.GetInt("PlayerDamageCost", -1), 11);
  EXPECT_EQ(store.GetInt("PlayerMaxHealth", -1), 100);
}

}  // namespace
}  // namespace kb
