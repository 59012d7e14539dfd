// The hay stack's damage is never saved: the real game, its ninja hidden in the meadow's
// hay stack, is killed (SIGKILL) or quits there; started again on the same data folder it
// finds the player's own katana damage stored, not the hay stack's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Store.h"
#include "support/TestGame.h"

namespace kb {
namespace {

constexpr int kOwnDamage = 7;  // an upgraded katana

pid_t StartGame(const std::string& dataDir, const std::string& input, const char* frames) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  const char* argv[] = {KB_EXECUTABLE, "--headless", "--scene", "Level 1", "--seed", "5", "--input", input.c_str(),
                        "--data-dir", dataDir.c_str(), "--frames", frames, nullptr};
  ::execv(KB_EXECUTABLE, const_cast<char* const*>(argv));
  ::_exit(127);
}

std::string ReadLog(const test::TempDir& data) {
  std::ifstream in(data.File("kagebana.log"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int StoredDamage(const test::TempDir& data) { return Store(data.File("store.json")).GetInt("PlayerDamage", -1); }

class HayStackKillTest : public ::testing::TestWithParam<bool> {};

TEST_P(HayStackKillTest, TheNormalDamageIsStoredAfterTheGameEndsWithTheNinjaHidden) {
  const bool kill = GetParam();
  test::TempDir data;
  std::ofstream(data.File("store.json")) << R"({"PlayerDamage": )" << kOwnDamage << "}";
  // Walk into the meadow's hay stack and hide once the level's UI is up; then stand there.
  const std::string input = data.File("hide.txt");
  std::ofstream(input) << "1 window 1280 720\n5 key down d\n86 key up d\n400 key down q\n402 key up q\n";

  const pid_t pid = StartGame(data.path(), input, kill ? "1000000" : "600");
  ASSERT_GT(pid, 0);
  int status = 0;
  if (kill) {
    // Killed once the log says it hid (a few seconds at most, however slow the machine).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadLog(data).find("Stealth on") == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(ReadLog(data).find("Stealth on"), std::string::npos) << "the ninja never hid";
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself before it was killed";
  } else {
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_NE(ReadLog(data).find("Stealth on"), std::string::npos) << "the ninja never hid";
  }
  EXPECT_EQ(StoredDamage(data), kOwnDamage);

  // Again on the same folder: the game starts with the player's own damage and keeps it.
  const std::string idle = data.File("idle.txt");
  std::ofstream(idle) << "1 window 1280 720\n";
  const pid_t again = StartGame(data.path(), idle, "30");
  ASSERT_GT(again, 0);
  ASSERT_EQ(::waitpid(again, &status, 0), again);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(StoredDamage(data), kOwnDamage);
  EXPECT_EQ(ReadLog(data).find("unreadable"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ends, HayStackKillTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Killed" : "Quit"; });

}  // namespace
}  // namespace kb
