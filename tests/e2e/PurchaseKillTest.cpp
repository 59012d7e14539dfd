// A purchase is saved whole or not at all: the real game buys katana upgrades as fast
// as the keyboard allows and is killed (SIGKILL) at moments spread over the run; after
// every kill the saved state must be one the game could have stopped in between two
// purchases, never coins paid for an upgrade that was lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/Random.h"
#include "platform/core/Store.h"
#include "support/TestGame.h"

namespace kb {
namespace {

constexpr long long kStartCoins = 2000000000;
// The shipped PlayerStats asset: damage 1, first price 1, each price 5 more.
constexpr long long kBaseDamage = 1, kBasePrice = 1, kPriceStep = 5;

pid_t StartGame(const std::string& dataDir, const std::string& input) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  const char* argv[] = {KB_EXECUTABLE, "--headless", "--scene", "Upgrades", "--frames", "300", "--seed", "3",
                        "--input", input.c_str(), "--data-dir", dataDir.c_str(), nullptr};
  ::execv(KB_EXECUTABLE, const_cast<char* const*>(argv));
  ::_exit(127);
}

TEST(PurchaseKillTest, AKilledPurchaseLeavesTheStateBeforeOrAfterIt) {
  test::TempDir data;
  std::ofstream(data.File("store.json")) << R"({"PlayerCoins": )" << kStartCoins << "}";
  // Open the upgrade panel, then press the focused katana upgrade every other frame.
  const std::string input = data.File("buy_forever.txt");
  {
    std::ofstream in(input);
    in << "1 window 1280 720\n10 key down enter\n11 key up enter\n";
    for (int frame = 20; frame < 300; frame += 2) in << frame << " key down enter\n" << frame + 1 << " key up enter\n";
  }

  // One whole run first: how long the game takes here (a sanitized build is slower), so
  // the kills spread over the same share of every run on any machine.
  const auto began = std::chrono::steady_clock::now();
  {
    const pid_t pid = StartGame(data.path(), input);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto runMicros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  const int from = static_cast<int>(runMicros.count() / 10);
  int to = static_cast<int>(runMicros.count() * 95 / 100);

  Random random(11);
  long long lastDamage = Store(data.File("store.json")).GetInt("PlayerDamage", static_cast<int>(kBaseDamage));
  ASSERT_GT(lastDamage, kBaseDamage + 40) << "the whole run bought too little to kill it while it buys";
  int killedMidRun = 0, purchasesSeen = 0;
  // Until ten kills fell while the game ran (a loaded machine's runs vary in length: a
  // run that ended by itself narrows the window of the next kills).
  for (int run = 0; run < 40 && killedMidRun < 10; ++run) {
    const pid_t pid = StartGame(data.path(), input);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random.Range(from, to)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) {
      ++killedMidRun;
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the game failed on its own in run " << run;
      to = std::max(from + 1000, to * 3 / 4);
    }

    LogCapture log;
    Store store(data.File("store.json"));
    ASSERT_FALSE(log.ContainsError("unreadable")) << "run " << run;
    // n upgrades bought in all: the price and the coins must match n exactly.
    const long long damage = store.GetInt("PlayerDamage", static_cast<int>(kBaseDamage));
    const long long n = damage - kBaseDamage;
    const long long paid = n * kBasePrice + kPriceStep * n * (n - 1) / 2;
    SCOPED_TRACE("run " + std::to_string(run) + ": " + std::to_string(n) + " upgrades");
    ASSERT_GE(n, lastDamage - kBaseDamage) << "an upgrade that was saved got lost";
    EXPECT_EQ(store.GetInt("PlayerDamageCost", static_cast<int>(kBasePrice)), kBasePrice + kPriceStep * n);
    ASSERT_EQ(store.GetInt("PlayerCoins", 0), kStartCoins - paid) << "coins and upgrades disagree";
    purchasesSeen += static_cast<int>(damage - lastDamage);
    lastDamage = damage;
  }
  // The kills really fell while the game was buying (loose bounds: a loaded or
  // sanitized machine buys fewer upgrades before each kill).
  EXPECT_GE(killedMidRun, 10);
  EXPECT_GE(purchasesSeen, 40);
}

}  // namespace
}  // namespace kb
