// The key-value store: defaults, persistence across restarts, unreadable files moved
// aside, and flushes that never leave a torn file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Store.h"
#include "support/TestGame.h"

namespace kb {
namespace {
namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StoreTest, MissingKeysGiveTheDefaultAndValuesSurviveARestart) {
  test::TempDir dir;
  {
    Store store(dir.File("store.json"));
    EXPECT_EQ(store.GetInt("PlayerCoins", 0), 0);
    EXPECT_EQ(store.GetInt("UnlockedLevel", 1), 1);
    store.SetInt("PlayerCoins", 42);
    store.SetInt("Negative", -7);
    ASSERT_TRUE(store.Flush());
  }
  Store again(dir.File("store.json"));
  EXPECT_EQ(again.GetInt("PlayerCoins", 0), 42);
  EXPECT_EQ(again.GetInt("Negative", 0), -7);
  EXPECT_TRUE(again.HasKey("PlayerCoins"));
}

TEST(StoreTest, UnflushedValuesAreNotOnDisk) {
  test::TempDir dir;
  {
    Store store(dir.File("store.json"));
    store.SetInt("A", 1);
  }
  Store again(dir.File("store.json"));
  EXPECT_FALSE(again.HasKey("A"));
}

struct BadFileCase {
  const char* name;
  const char* text;
};

class UnreadableStoreTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(UnreadableStoreTest, IsMovedAsideWithAnErrorAndTheGameStartsFromDefaults) {
  test::TempDir dir;
  const std::string path = dir.File("store.json");
  WriteFile(path, GetParam().text);
  LogCapture log;
  Store store(path);
  EXPECT_TRUE(store.Values().empty());
  EXPECT_EQ(store.GetInt("PlayerCoins", 5), 5);
  const auto files = FilesIn(dir.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].starts_with("store.json.unreadable-")) << files[0];
  // The moved file is intact, and the error names both paths.
  std::ifstream in(dir.File(files[0]));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().text);
  EXPECT_TRUE(log.ContainsError(path));
  EXPECT_TRUE(log.ContainsError(dir.File(files[0])));
  // Saving afterwards writes a fresh file and leaves the moved one alone.
  store.SetInt("PlayerCoins", 3);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(FilesIn(dir.path()).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, UnreadableStoreTest,
    ::testing::Values(BadFileCase{"Garbage", "\x01\x02not json"}, BadFileCase{"Truncated", "{\"PlayerCoins\": 4"},
                      BadFileCase{"NotAnObject", "[1, 2, 3]"}, BadFileCase{"TextValue", "{\"PlayerCoins\": \"four\"}"},
                      BadFileCase{"TooLarge", "{\"PlayerCoins\": 99999999999}"},
                      BadFileCase{"Fraction", "{\"PlayerCoins\": 1.5}"}),
    [](const auto& info) { return std::string(info.param.name); });

class InterruptedFlushTest : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedFlushTest, LeavesTheOldFileWhole) {
  test::TempDir dir;
  const std::string path = dir.File("store.json");
  {
    Store store(path);
    store.SetInt("PlayerCoins", 10);
    ASSERT_TRUE(store.Flush());
  }
  {
    Store store(path);
    store.SetInt("PlayerCoins", 20);
    store.SetInt("PlayerDamage", 3);
    store.SetFailAfterStepForTesting(GetParam());  // the process "dies" mid-flush
    EXPECT_FALSE(store.Flush());
  }
  LogCapture log;
  Store after(path);
  EXPECT_EQ(after.GetInt("PlayerCoins", 0), 10);
  EXPECT_FALSE(after.HasKey("PlayerDamage"));
  EXPECT_FALSE(log.ContainsError("unreadable"));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Steps, InterruptedFlushTest, ::testing::Values(1, 2, 3, 4));

TEST(StoreTest, FlushToAnUnwritableFolderFailsAndKeepsTheValues) {
  LogCapture log;
  Store store("/proc/kagebana-no-such-folder/store.json");
  store.SetInt("A", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(store.GetInt("A", 0), 1);
  EXPECT_TRUE(log.ContainsError("cannot save"));
}

TEST(StoreTest, EngineStoreLivesInTheDataFolderAndFlushesWhenFocusIsLost) {
  test::TempDir dir;
  {
    test::TestGame game{test::TestGameOptions{.dataDir = dir.path(), .services = false}};
    game->store().SetInt("UnlockedLevel", 3);
    game->SetFocused(false);
  }
  Store store(dir.File("store.json"));
  EXPECT_EQ(store.GetInt("UnlockedLevel", 1), 3);
}

}  // namespace
}  // namespace kb
