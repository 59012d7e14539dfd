// Finishing a level, and the level and chapter selects that read what it unlocked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/app/ContentCheck.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "progression/ChaptersMenu.h"
#include "progression/FinishingLevel.h"
#include "progression/LevelMenu.h"
#include "progression/LevelScenes.h"
#include "progression/PlayerInventory.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// An exit with a hidden level-complete window, the player standing in it, and a crate
// that the test can push in as well.
std::string ExitScene(float playerX) {
  // The raw string is split only to insert playerX. With x at 0 the player overlaps the exit's
  // trigger from the start, at 20 it stands well clear of it, and the crate waits at -30. There is
  // no ground in the scene, so gravityScale 0 keeps both bodies at the height of the exit.
  return R"({"entities": [
    {"name": "Exit", "layer": "Trigger", "position": [0, 0], "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 3]},
       {"type": "FinishingLevel", "levelCompleteWindow": "Complete"}]},
    {"name": "Complete", "active": false},
    {"name": "Player", "tag": "Player", "layer": "Player", "position": [)" +
         std::to_string(playerX) + R"(, 0], "components": [
       {"type": "PhysicsBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [0.6, 1.2]}]},
    {"name": "Crate", "layer": "Destructible", "position": [-30, 0], "components": [
       {"type": "PhysicsBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]}
  ]})";
}

class FinishingLevelTest : public ::testing::Test {
 protected:
  // The scene name matters as much as its content, because the finished level's number comes from
  // it: "Level 1" unlocks level 2. An ASSERT in a helper only leaves the helper, so after a failed
  // load the test would go on with exit still null.
  void Load(const std::string& sceneName, float playerX = 0.0f) {
    ASSERT_TRUE(game->LoadSceneFromText(ExitScene(playerX), sceneName));
    exit = game.Find("Exit")->GetComponent<FinishingLevel>();
  }
  // Moves the body directly, without crossing the space between, then runs three steps so that the
  // trigger contacts of the new place are reported before the test looks at the result.
  void Teleport(const char* name, float x) {
    game.Find(name)->GetComponent<PhysicsBody>()->SetPosition({x, 0.0f});
    game.Step(3);
  }
  test::TestGame game;
  FinishingLevel* exit = nullptr;
};

// Finishing level n offers n + 1 as the new unlock, and the store keeps the larger of that and
// what it has. With 4 stored, finishing level 1 offers 2, so 4 stays and no write happens.
TEST_F(FinishingLevelTest, TheUnlockOnlyEverRaisesTheStoredLevel) {
  struct Case {
    const char* scene;
    int stored;    // -1: no value yet
    int expected;
    bool written;
  };
  const Case cases[] = {
      {"Level 1", -1, 2, true},   // a fresh store: level 2 opens
      {"Level 1", 1, 2, true},
      {"Level 1", 2, 2, false},   // finished before: nothing to write
      {"Level 1", 4, 4, false},   // level 3 was finished since
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " with " + std::to_string(c.stored) + " stored");
    // Each case needs its own game, because the store and the exit's levelCompleted would
    // otherwise carry over from the case before.
    test::TestGame fresh;
    if (c.stored >= 0) fresh->store().SetInt(kUnlockedLevelKey, c.stored);
    // Taken after the stored value is set up, so that the comparison below sees only writes made
    // by loading the scene and finishing the level.
    const int flushes = fresh->store().FlushCount();
    ASSERT_TRUE(fresh->LoadSceneFromText(ExitScene(0.0f), c.scene));
    fresh.Step(3);
    EXPECT_TRUE(fresh.Find("Exit")->GetComponent<FinishingLevel>()->levelCompleted);
    EXPECT_TRUE(fresh.Find("Complete")->activeSelf());
    EXPECT_EQ(fresh.log().Count("LEVEL COMPLETE"), 1);
    EXPECT_EQ(fresh->store().GetInt(kUnlockedLevelKey, -1), c.expected);
    EXPECT_EQ(fresh->store().FlushCount() > flushes, c.written);
  }
}

TEST_F(FinishingLevelTest, TheUnlockReachesTheDiskAtOnce) {
  Load("Level 1");
  game.Step(3);
  // Reads the raw file while the game is still running, so the unlock cannot be waiting for a
  // later save or for shutdown. The search depends on the exact key and on the single space after
  // the colon in the store's JSON.
  std::ifstream file(game->store().Path());
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"UnlockedLevel\": 2"), std::string::npos) << text;
}

TEST_F(FinishingLevelTest, TheLevelsCoinsAreConfirmedInTheSameWriteAsTheUnlock) {
  // This exit names an inventory but no level complete window, so finishing must also work without
  // a window to show.
  ASSERT_TRUE(game->LoadSceneFromText(R"({"entities": [
    {"name": "Exit", "layer": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3]},
       {"type": "FinishingLevel", "playerInventory": "data/PlayerInventory.json"}]},
    {"name": "Player", "tag": "Player", "layer": "Player", "components": [
       {"type": "PhysicsBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [0.6, 1.2]}]}]})",
                                      "Level 1"));
  auto inventory = game.Find("Exit")->GetComponent<FinishingLevel>()->playerInventory;
  ASSERT_NE(inventory, nullptr);
  inventory->AddCoins(5);
  inventory->AddUnconfirmedCoins(7);
  // Read after both kinds of coins were added, so that a write made by adding them is not counted.
  // The contact only comes in during the steps that follow, and that finish must save the 5
  // confirmed and 7 unconfirmed coins as 12, together with the unlock, in one flush.
  const int flushes = game->store().FlushCount();
  game.Step(3);
  EXPECT_EQ(game->store().FlushCount(), flushes + 1);
  Store reread(game->store().Path());
  EXPECT_EQ(reread.GetInt("PlayerCoins", -1), 12);
  EXPECT_EQ(reread.GetInt(kUnlockedLevelKey, -1), 2);
  EXPECT_EQ(inventory->UnconfirmedCoins(), 0);
}

TEST_F(FinishingLevelTest, ASecondVisitOfTheExitChangesAndLogsNothing) {
  Load("Level 1");
  game.Step(3);
  ASSERT_EQ(game.log().Count("LEVEL COMPLETE"), 1);
  // The window is hidden again and the stored level is lowered, so that a repeated finish would
  // leave visible traces: an active window, a stored 2 and a second log line.
  game.Find("Complete")->SetActive(false);
  game->store().SetInt(kUnlockedLevelKey, 1);  // so a second unlock would show
  // The player has to leave the trigger first, or there would be no new entry for the exit to
  // react to.
  Teleport("Player", 20.0f);
  Teleport("Player", 0.0f);
  EXPECT_EQ(game.log().Count("LEVEL COMPLETE"), 1);
  EXPECT_FALSE(game.Find("Complete")->activeSelf());
  EXPECT_EQ(game->store().GetInt(kUnlockedLevelKey, -1), 1);
}

TEST_F(FinishingLevelTest, SomethingElseWalkingInIsNoFinish) {
  // The player starts at 20, outside the trigger, so the crate is the only body that enters it at
  // first.
  Load("Level 1", 20.0f);
  Teleport("Crate", 0.0f);
  EXPECT_FALSE(exit->levelCompleted);
  EXPECT_FALSE(game.Find("Complete")->activeSelf());
  EXPECT_EQ(game.log().Count("LEVEL COMPLETE"), 0);
  EXPECT_FALSE(game->store().HasKey(kUnlockedLevelKey));
  // The player arriving afterwards still finishes the level.
  Teleport("Player", 0.0f);
  EXPECT_TRUE(exit->levelCompleted);
}

// ---- the level select ------------------------------------------------------------------

std::string LevelSelectScene(int buttons) {
  // Builds two lists side by side: the button entities, and the paths by which the LevelMenu
  // refers to them. Two buttons give "Canvas/B0","Canvas/B1" as references, in the order of the
  // levels, so B0 stands for level 1 and B1 for level 2.
  std::string children, refs;
  for (int i = 0; i < buttons; ++i) {
    if (i) children += ",", refs += ",";
    // Button 0 is set up by the scene: here it starts locked, which the menu must keep.
    children += R"({"name": "B)" + std::to_string(i) + R"(", "components": [{"type": "UiRect"}, {"type": "Image"},
                   {"type": "Button")" + std::string(i == 0 ? R"(, "interactable": false)" : "") + "}]}";
    refs += "\"Canvas/B" + std::to_string(i) + "\"";
  }
  return R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "LevelMenu", "buttons": [)" +
         refs + "]}], \"children\": [" + children + "]}]}";
}

// From the second button on, the button at index i is open when the stored level is at least i +
// 1. A stored 3 opens B1 and B2, while B3 would need 4. B0 stays as the scene set it, so it is
// false in every row.
TEST(LevelMenuTest, AButtonOpensOnceItsLevelIsUnlocked) {
  struct Case {
    int stored;  // -1: a fresh store
    std::vector<bool> interactable;
  };
  const Case cases[] = {
      {-1, {false, false, false, false}},
      {2, {false, true, false, false}},
      {3, {false, true, true, false}},
      {11, {false, true, true, true}},  // more unlocked than there are buttons
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("UnlockedLevel " + std::to_string(c.stored));
    test::TestGame game;
    if (c.stored >= 0) game->store().SetInt(kUnlockedLevelKey, c.stored);
    ASSERT_TRUE(game.LoadScene(LevelSelectScene(4)));
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(game.Find(std::string("B").append(std::to_string(i)))->GetComponent<Button>()->IsInteractable(),
                c.interactable[static_cast<size_t>(i)])
          << "button " << i;
  }
}

TEST(LevelMenuTest, AButtonLoadsItsLevel) {
  test::TestGame game;
  // Opens B1 for the click further down, and puts the store one past the last level, as a finished
  // level 10 would leave it.
  game->store().SetInt(kUnlockedLevelKey, 11);
  ASSERT_TRUE(game.LoadScene(LevelSelectScene(2)));
  game.Find("Canvas")->GetComponent<LevelMenu>()->OpenLevel(11);  // the game has ten levels
  // A scene change asked for by the menu shows up only after a step, so each request is followed
  // by one before the active scene is checked.
  game.Step();
  EXPECT_TRUE(game.log().ContainsError("there is no scene \"Level 11\""));
  EXPECT_EQ(game->ActiveSceneName(), "Test Scene");  // nothing loaded, the menu goes on

  game.Find("B1")->GetComponent<Button>()->Click();
  game.Step();
  EXPECT_EQ(game->ActiveSceneName(), "Level 2");
}

TEST(LevelMenuTest, TheFirstButtonGoesThroughTheIntro) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(LevelSelectScene(1)));
  // Calls the handler directly, because the scene built here gives B0 no click action and leaves
  // it locked.
  game.Find("Canvas")->GetComponent<LevelMenu>()->StartFirstLevelWithIntro();
  game.Step();
  EXPECT_EQ(game->ActiveSceneName(), "Intro");
}

// ---- the chapter select ----------------------------------------------------------------

TEST(ChaptersMenuTest, AChapterOpensWithItsFirstLevel) {
  struct Case {
    // An optional is used because negative numbers are themselves test values here, which leaves
    // no room for -1 as a marker for a fresh store.
    std::optional<int> stored;  // none: a fresh store
    int perChapter;
    std::vector<bool> interactable;
  };
  const Case cases[] = {
      {std::nullopt, 10, {true, false, false}},
      {10, 10, {true, false, false}},
      {11, 10, {true, true, false}},
      {21, 10, {true, true, true}},
      {0, 10, {true, false, false}},  // a damaged store still opens the first chapter
      {-20, 10, {true, false, false}},
      {3, 2, {true, true, false}},
      {3, 0, {true, true, true}},     // no levels per chapter: taken as one
      {2, -4, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("UnlockedLevel " + (c.stored ? std::to_string(*c.stored) : "none") + ", " + std::to_string(c.perChapter) + " per chapter");
    test::TestGame game;
    if (c.stored) game->store().SetInt(kUnlockedLevelKey, *c.stored);
    // C0 starts locked and the other two start open, the opposite of what a fresh store calls for.
    // The menu therefore has to set each button itself, unlike the level select, which leaves its
    // first button alone.
    ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Chapters", "components": [{"type": "Canvas"},
        {"type": "ChaptersMenu", "levelsPerChapter": )" + std::to_string(c.perChapter) +
                               R"(, "chapterButtons": ["./C0", "./C1", "./C2"]}], "children": [
        {"name": "C0", "components": [{"type": "Button", "interactable": false}]},
        {"name": "C1", "components": [{"type": "Button"}]},
        {"name": "C2", "components": [{"type": "Button"}]}]}]})"));
    game.Step();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(game.Find(std::string("C").append(std::to_string(i)))->GetComponent<Button>()->IsInteractable(),
                c.interactable[static_cast<size_t>(i)])
          << "chapter " << i;
    // A count of zero or less is replaced by 1 and also reported as an error on the field, while a
    // usable count must log no such error.
    EXPECT_EQ(game.log().ContainsError("field 'levelsPerChapter'"), c.perChapter <= 0);
  }
}

// ---- the content check -----------------------------------------------------------------

TEST(LevelOrderCheckTest, ALevelOutOfPlaceAndAHiddenBrokenChapterSelectFailTheCheck) {
  test::TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.path() + "/scenes");
  std::ofstream(dir.File("scenes/empty.json")) << R"({"entities": []})";
  // The entity is inactive, so its component would not show its error just by the scene being
  // loaded and run; the check must report the field all the same.
  std::ofstream(dir.File("scenes/chapters.json"))
      << R"({"entities": [{"name": "Chapters", "active": false,
                           "components": [{"type": "ChaptersMenu", "levelsPerChapter": 0}]}]})";
  std::ofstream(dir.File("project.json")) << R"({"scenes": [
      {"name": "Main Menu", "file": "scenes/chapters.json"},
      {"name": "Level 1", "file": "scenes/empty.json"},
      {"name": "Intro", "file": "scenes/empty.json"},
      {"name": "Level 2", "file": "scenes/empty.json"},
      {"name": "Level 02", "file": "scenes/empty.json"},
      {"name": "Level Select", "file": "scenes/empty.json"}]})";
  std::vector<std::string> all;
  EXPECT_FALSE(CheckContent(dir.path(), all));
  // The empty levels also lack every part of a level; those lines are proven below.
  std::vector<std::string> problems;
  // The quote before "has no" ties the filter to lines that end a quoted level name that way, so
  // the two problems under test stay in the list.
  for (const std::string& p : all)
    if (p.find("\" has no ") == std::string::npos) problems.push_back(p);
  ASSERT_EQ(problems.size(), 2u) << testing::PrintToString(all);
  EXPECT_NE(problems[0].find("\"Level 2\" stands at index 3"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("project.json"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("scenes/chapters.json: entity 'Chapters', component 'ChaptersMenu', field 'levelsPerChapter'"),
            std::string::npos)
      << problems[1];
}

// A level with every part a player needs, one entity a part; each case leaves one out.
TEST(LevelPartsCheckTest, ALevelMissingAPartIsAProblemNamingItsFileAndThePart) {
  // The problem texts are matched as substrings. The open bracket in "has no checkpoint (" keeps
  // that entry from also matching the message about a missing checkpoint manager.
  struct Part {
    const char* entity;
    const char* json;     // the entity, as it stands in the scene
    const char* problem;  // what the check says when it is gone
  };
  const Part parts[] = {
      {"Player", R"({"name": "Player", "components": [{"type": "PlayerMovement"}]})", "has no player"},
      {"Exit", R"({"name": "Exit", "components": [{"type": "FinishingLevel", "levelCompleteWindow": "Complete"}]})",
       "has no exit"},
      {"Complete", R"({"name": "Complete", "active": false})", "has no level complete screen"},
      {"Checkpoints", R"({"name": "Checkpoints", "components": [{"type": "CheckpointManager"}]})",
       "has no checkpoint manager"},
      {"Checkpoint 1", R"({"name": "Checkpoint 1", "components": [{"type": "Checkpoint"}]})", "has no checkpoint ("},
      {"Player Configuration", R"({"name": "Player Configuration", "components": [{"type": "PlayerConfiguration"}]})",
       "has no player configuration"},
      {"Pause", R"({"name": "Pause", "active": false, "components": [{"type": "PauseGameManager"}]})",
       "has no pause screen"},
      {"Death", R"({"name": "Death", "components": [{"type": "PlayerDeathUI"}]})", "has no death screen"},
      {"Status", R"({"name": "Status", "active": false, "components": [{"type": "PlayerStatusUI"}]})",
       "has no status display"},
      {"Audio", R"({"name": "Audio", "components": [{"type": "AudioManager"}]})", "has no AudioManager"},
  };
  // Writes a small project around the given entities and returns only the missing-part lines of
  // the check. The same file is listed as "Level 1" and as "Credits", so a part reported for both
  // scenes would give two lines where the cases below expect one.
  auto levelProblems = [](const std::string& left) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/scenes");
    std::ofstream(dir.File("scenes/empty.json")) << R"({"entities": []})";
    std::ofstream(dir.File("scenes/level1.json")) << "{\"entities\": [" << left << "]}";
    std::ofstream(dir.File("project.json")) << R"({"scenes": [
        {"name": "Main Menu", "file": "scenes/empty.json"}, {"name": "Level 1", "file": "scenes/level1.json"},
        {"name": "Credits", "file": "scenes/level1.json"}]})";
    std::vector<std::string> all, out;
    // The verdict is ignored, because the tests here look only at the missing-part lines and not
    // at whatever else the check finds.
    CheckContent(dir.path(), all);
    for (const std::string& p : all)
      if (p.find(" has no ") != std::string::npos) out.push_back(p);
    return out;
  };
  // A null name leaves nothing out and gives the whole level. The separator depends on the text so
  // far, not on the index, so the JSON stays valid when the first part is the one left out.
  auto sceneWithout = [&](const char* gone) {
    std::string text;
    for (const Part& p : parts)
      if (!gone || std::string(p.entity) != gone) text += (text.empty() ? "" : ",\n") + std::string(p.json);
    return text;
  };

  // Whole, the level passes; the same file under a name that is no level is never asked.
  EXPECT_TRUE(levelProblems(sceneWithout(nullptr)).empty()) << testing::PrintToString(levelProblems(sceneWithout(nullptr)));
  for (const Part& p : parts) {
    SCOPED_TRACE(std::string("without ") + p.entity);
    const std::vector<std::string> problems = levelProblems(sceneWithout(p.entity));
    // Exactly one line is expected, so leaving out a part must not set off complaints about the
    // others. Without the exit, for example, its screen still exists but nothing refers to it, and
    // only the exit is reported.
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the line begins with the file and the level.
    EXPECT_EQ(problems[0].rfind("scenes/level1.json: the level \"Level 1\" ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(p.problem), std::string::npos) << problems[0];
  }
  // An empty level lacks all of them at once, each its own line (an exit missing says so,
  // not that its screen is missing too).
  EXPECT_EQ(levelProblems("").size(), std::size(parts) - 1);
}

// Runs the check over the real content folder, so an edit to a shipped scene or to the scene order
// can fail here without any code change. The list of problems is printed to show which file to
// look at.
TEST(LevelOrderCheckTest, TheShippedContentPassesTheCheck) {
  std::vector<std::string> problems;
  EXPECT_TRUE(CheckContent(KB_CONTENT_DIR, problems)) << testing::PrintToString(problems);
}

// 0 means that the name is not a level, which is why "Level 0" cannot count as one. The match is
// exact: a leading zero, a sign, trailing letters or a small first letter all give 0.
TEST(LevelScenesTest, OnlyAPlainLevelNumberNamesALevel) {
  const std::pair<const char*, int> cases[] = {{"Level 1", 1}, {"Level 10", 10}, {"Level 0", 0}, {"Level 01", 0},
                                               {"Level -1", 0}, {"Level", 0}, {"Level ", 0}, {"Level 1a", 0},
                                               {"Main Menu", 0}, {"level 1", 0}};
  for (const auto& [name, level] : cases) EXPECT_EQ(LevelNumberOfScene(name), level) << name;
  EXPECT_EQ(LevelSceneName(7), "Level 7");
}

}  // namespace
}  // namespace kb
