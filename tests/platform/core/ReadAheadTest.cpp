// The first scene's JSON read ahead on a thread of its own: the files a document names
// are followed, each is handed over once, and whatever cannot be read is left to the
// loader, which reports it as it always did.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/JsonPrefetch.h"
#include "support/TestGame.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

class ReadAheadFolder : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("kb-read-ahead-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir / "templates"); }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& path, const std::string& text) { std::ofstream(dir / path) << text; }
  JsonPrefetch::Resolver Resolver() {
    return [d = dir.string()](const std::string& p) { return d + "/" + p; };
  }
};

TEST(ReadAheadNames, ContentJsonStringsAreFollowedUpToTheFrame) {
  struct Case {
    const char* doc;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {R"({"template": "templates/crate.json"})", {"templates/crate.json"}},
      {R"({"sprite": "sprites/props.json#tree"})", {"sprites/props.json"}},
      {R"([{"a": ["x/one.json", 3, true, null]}, {"b": {"c": "two.json"}}])", {"x/one.json", "two.json"}},
      // Names that only look alike, keys, and a bare extension are not files.
      {R"({"a": "notes.jsonl", "b": "json", "c": ".json", "d.json": 1, "e": "sounds/jump.wav"})", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> named;
    JsonPrefetch::NamedFiles(nlohmann::json::parse(c.doc), named);
    EXPECT_EQ(named, c.named) << c.doc;
  }
}

TEST_F(ReadAheadFolder, NamedFilesAreReadInTurnAndEachHandedOverOnce) {
  Write("scene.json", R"({"entities": [{"template": "templates/a.json"}, {"sprite": "sheet.json#f"}, {"t": "templates/missing.json"}]})");
  Write("templates/a.json", R"({"name": "A", "child": "templates/b.json", "self": "templates/a.json"})");
  Write("templates/b.json", R"({"name": "B", "back": "templates/a.json"})");
  Write("sheet.json", R"({"frames": []})");
  JsonPrefetch ahead(Resolver(), {"scene.json"});
  ahead.Wait();
  // Read ahead, so handed over even with the files gone.
  fs::remove_all(dir);
  nlohmann::json doc;
  ASSERT_TRUE(ahead.Take("templates/b.json", doc));
  EXPECT_EQ(doc["name"], "B");
  ASSERT_TRUE(ahead.Take("templates/a.json", doc));
  EXPECT_EQ(doc["name"], "A");
  ASSERT_TRUE(ahead.Take("sheet.json", doc));
  ASSERT_TRUE(ahead.Take("scene.json", doc));
  EXPECT_EQ(doc["entities"].size(), 3u);
  // Once only: a second reader goes to the file as before.
  EXPECT_FALSE(ahead.Take("templates/a.json", doc));
  EXPECT_FALSE(ahead.Take("templates/missing.json", doc));
}

TEST_F(ReadAheadFolder, StopsAtItsLimitAndFreesWhatNobodyTook) {
  // A chain of files, each naming the next, longer than the thread follows.
  const int count = static_cast<int>(JsonPrefetch::kMaxFiles) + 20;
  for (int i = 0; i < count; ++i)
    Write("f" + std::to_string(i) + ".json", R"({"next": "f)" + std::to_string(i + 1) + R"(.json"})");
  JsonPrefetch ahead(Resolver(), {"f0.json"});
  ahead.Wait();
  nlohmann::json doc;
  EXPECT_TRUE(ahead.Take("f" + std::to_string(JsonPrefetch::kMaxFiles - 1) + ".json", doc));
  EXPECT_FALSE(ahead.Take("f" + std::to_string(JsonPrefetch::kMaxFiles) + ".json", doc));
  ahead.Stop();
  EXPECT_FALSE(ahead.Take("f1.json", doc));
}

TEST_F(ReadAheadFolder, WhatCannotBeReadIsReportedByTheLoaderAsWithoutReadingAhead) {
  Write("scene.json", R"({"a": "templates/broken.json", "b": "templates/list.json", "c": "templates/folder.json"})");
  Write("templates/broken.json", "{\"name\": ");
  Write("templates/list.json", "[1, 2]");
  fs::create_directories(dir / "templates/folder.json");
  test::TestGame game{test::TestGameOptions{.services = false}};
  Assets plain(game.engine(), dir.string());
  Assets ahead(game.engine(), dir.string());
  ahead.ReadAhead({"scene.json"});
  for (const char* path : {"templates/broken.json", "templates/folder.json", "templates/list.json", "scene.json"}) {
    nlohmann::json fromPlain, fromAhead;
    std::string plainError, aheadError;
    const bool plainOk = plain.ReadJson(path, fromPlain, plainError);
    EXPECT_EQ(ahead.ReadJson(path, fromAhead, aheadError), plainOk) << path;
    EXPECT_EQ(aheadError, plainError) << path;
    EXPECT_EQ(fromAhead, fromPlain) << path;
  }
  ahead.EndReadAhead();
}

}  // namespace
}  // namespace kb
