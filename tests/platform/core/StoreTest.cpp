// The key-value store: defaults, persistence across restarts, unreadable files moved
// aside, and flushes that never leave a torn file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
                      BadFileCase{"NotAnObject", "[1, 2, 3]"},
                      BadFileCase{"TooDeep", "{\"PlayerCoins\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                             "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                             "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                             "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                             "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                             "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}),
    [](const auto& info) { return std::string(info.param.name); });

// One value of the wrong kind costs only its own key: the others are kept, the bad one
// reads as its default, the original file is kept aside and the error names the key.
struct BadValueCase {
  const char* name;
  const char* value;
};

class BadStoreValueTest : public ::testing::TestWithParam<BadValueCase> {};

TEST_P(BadStoreValueTest, ResetsThatKeyAndKeepsTheOthers) {
  test::TempDir dir;
  const std::string path = dir.File("store.json");
  const std::string text = std::string(R"({"PlayerCoins": )") + GetParam().value +
                           R"(, "PlayerDamage": 4, "UnlockedLevel": 3})";
  WriteFile(path, text);
  LogCapture log;
  {
    Store store(path);
    EXPECT_FALSE(store.HasKey("PlayerCoins"));
    EXPECT_EQ(store.GetInt("PlayerCoins", 0), 0);
    EXPECT_EQ(store.GetInt("PlayerDamage", 0), 4);
    EXPECT_EQ(store.GetInt("UnlockedLevel", 1), 3);
  }
  EXPECT_TRUE(log.ContainsError("\"PlayerCoins\""));
  const auto files = FilesIn(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], "store.json");
  EXPECT_TRUE(files[1].starts_with("store.json.bad-values-")) << files[1];
  std::ifstream in(dir.File(files[1]));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  // The repaired store stands: the next start finds nothing to repair.
  LogCapture again;
  Store reopened(path);
  EXPECT_EQ(reopened.GetInt("PlayerDamage", 0), 4);
  EXPECT_TRUE(again.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadValues, BadStoreValueTest,
    ::testing::Values(BadValueCase{"Text", "\"four\""}, BadValueCase{"TwoToThe31", "2147483648"},
                      BadValueCase{"BelowInt", "-2147483649"}, BadValueCase{"Huge", "1e308"},
                      BadValueCase{"Fraction", "1.5"}, BadValueCase{"Boolean", "true"},
                      BadValueCase{"List", "[1]"}, BadValueCase{"Null", "null"}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole number outside the range its reader allows is a bad value too: reported once,
// read as the default, the original kept aside, and the repair written at once. Values in
// range are read as they are and cost no write.
TEST(StoreTest, AValueOutsideItsRangeReadsAsTheDefaultAndTheRepairIsSaved) {
  test::TempDir dir;
  const std::string path = dir.File("store.json");
  const std::string text = R"({"Coins": -50, "Level": 3})";
  WriteFile(path, text);
  LogCapture log;
  {
    Store store(path);
    EXPECT_EQ(store.GetIntWithin("Level", 1, 1, 10), 3);
    EXPECT_EQ(store.GetIntWithin("Missing", 7, 0, 5), 7);
    EXPECT_EQ(store.FlushCount(), 0);
    EXPECT_EQ(store.GetIntWithin("Coins", 0, 0, 1000), 0);
    EXPECT_EQ(store.GetIntWithin("Coins", 0, 0, 1000), 0);
    EXPECT_EQ(store.FlushCount(), 1);
  }
  int errors = 0;
  for (const LogLine& line : log.Lines())
    if (line.text.find("\"Coins\"") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.ContainsError("is -50, outside 0..1000"));
  const auto files = FilesIn(dir.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[1].starts_with("store.json.bad-values-")) << files[1];
  std::ifstream in(dir.File(files[1]));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  Store reopened(path);
  EXPECT_EQ(reopened.GetInt("Coins", -1), 0);
  EXPECT_EQ(reopened.GetInt("Level", -1), 3);
}

TEST(StoreTest, AFifoInPlaceOfTheFileIsMovedAsideWithoutBlocking) {
  test::TempDir dir;
  const std::string path = dir.File("store.json");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  LogCapture log;
  Store store(path);  // would wait for a writer forever if it opened the FIFO plainly
  EXPECT_TRUE(store.Values().empty());
  EXPECT_TRUE(log.ContainsError("not a regular file"));
  const auto files = FilesIn(dir.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].starts_with("store.json.unreadable-")) << files[0];
  store.SetInt("PlayerCoins", 2);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(Store(path).GetInt("PlayerCoins", 0), 2);
}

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
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"store.json"}) << "the dead flush's temp file is left";
}

// Each game flushes through a temp file of its own ("store.json.tmp.<pid>"). Loading drops
// the temp files of flushes that died (the old shared name, a process that is gone) and
// leaves a running game's own: a second copy of the game started on the same data folder
// must not pull the file out from under the first one's save.
TEST(StoreTest, LoadingRemovesOnlyTheTempFilesOfFlushesThatDied) {
  test::TempDir dir;
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const pid_t running = ::getppid();  // the test runner's parent outlives this test
  for (const std::string& name : {std::string("store.json.tmp"), "store.json.tmp." + std::to_string(gone),
                                  "store.json.tmp." + std::to_string(running), std::string("store.json.tmp.x1"),
                                  std::string("other.json.tmp")})
    WriteFile(dir.File(name), "{");
  Store store(dir.File("store.json"));
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"other.json.tmp", "store.json.tmp." + std::to_string(running),
                                                          "store.json.tmp.x1"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, InterruptedFlushTest, ::testing::Values(1, 2, 3, 4));

// Saves that cannot be written say so, keep the values in memory and leave the old
// file whole, whatever stands in the way.
struct UnwritableCase {
  const char* name;
  std::function<std::string(const test::TempDir&)> prepare;  // returns the store path
};

class UnwritableStoreTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableStoreTest, FailsLoudlyAndKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = GetParam().prepare(dir);
  std::string before;
  {
    std::ifstream in(path);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  LogCapture log;
  Store store(path);
  std::vector<std::string> reasons;
  store.SaveFailed().Add([&](const std::string& why) { reasons.push_back(why); });
  store.SetInt("PlayerCoins", 99);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.LastSaveFailed());
  EXPECT_EQ(store.GetInt("PlayerCoins", 0), 99);
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_TRUE(log.ContainsError("cannot save " + path + ": " + reasons[0])) << reasons[0];
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

INSTANTIATE_TEST_SUITE_P(
    InTheWay, UnwritableStoreTest,
    ::testing::Values(
        UnwritableCase{"NoSuchFolderUnderProc", [](const test::TempDir&) {
                         return std::string("/proc/kagebana-no-such-folder/store.json");
                       }},
        UnwritableCase{"DataFolderIsAFile",
                       [](const test::TempDir& d) {
                         WriteFile(d.File("not-a-folder"), "x");
                         return d.File("not-a-folder/store.json");
                       }},
        UnwritableCase{"DataFolderIsDevNull", [](const test::TempDir&) { return std::string("/dev/null/store.json"); }},
        UnwritableCase{"FolderInTheWayOfTheTempFile",
                       [](const test::TempDir& d) {
                         WriteFile(d.File("store.json"), R"({"PlayerCoins": 5})");
                         fs::create_directory(d.File("store.json.tmp." + std::to_string(::getpid())));
                         return d.File("store.json");
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreTransactionTest, ChangesInsideAreWrittenOnceWhenTheOutermostEnds) {
  test::TempDir dir;
  const std::string path = dir.File("store.json");
  Store store(path);
  const int before = store.FlushCount();
  {
    Store::Transaction outer(store);
    store.SetInt("PlayerCoins", 4);
    EXPECT_TRUE(store.Flush());  // held back
    {
      Store::Transaction inner(store);
      store.SetInt("PlayerDamage", 2);
      store.Flush();
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(store.FlushCount(), before);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(store.InTransaction());
  }
  EXPECT_FALSE(store.InTransaction());
  EXPECT_EQ(store.FlushCount(), before + 1);
  Store reread(path);
  EXPECT_EQ(reread.GetInt("PlayerCoins", 0), 4);
  EXPECT_EQ(reread.GetInt("PlayerDamage", 0), 2);
}

TEST(StoreTransactionTest, NothingChangedWritesNothingAndAFailedWriteIsReported) {
  test::TempDir dir;
  Store store(dir.File("store.json"));
  {
    Store::Transaction idle(store);
    EXPECT_TRUE(idle.Commit());
    EXPECT_TRUE(idle.Commit());  // only the first call counts
  }
  EXPECT_EQ(store.FlushCount(), 0);

  LogCapture log;
  Store broken("/dev/null/store.json");
  Store::Transaction t(broken);
  broken.SetInt("PlayerCoins", 1);
  EXPECT_FALSE(t.Commit());
  EXPECT_TRUE(log.ContainsError("cannot save /dev/null/store.json"));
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
