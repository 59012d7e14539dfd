// The level-complete screen's "Next level" button, in a game of two levels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/Button.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(NextLevelOfferTest, TheButtonShowsWhenThereIsANextLevelAndMustOpenThatOne) {
  test::TempDir content;
  std::filesystem::create_directories(content.path() + "/scenes");
  std::ofstream(content.File("scenes/empty.json")) << R"({"entities": []})";
  std::ofstream(content.File("project.json")) << R"({"scenes": [
      {"name": "Main Menu", "file": "scenes/empty.json"}, {"name": "Level 1", "file": "scenes/empty.json"},
      {"name": "Level 2", "file": "scenes/empty.json"}, {"name": "Intro", "file": "scenes/empty.json"}]})";
  struct Case {
    const char* scene;
    int arg;
    bool shown;
    bool reported;
  };
  const Case cases[] = {
      {"Level 1", 2, true, false},
      {"Level 1", 3, true, true},   // bound to the wrong level: reported, still offered
      {"Level 2", 3, false, false}, // the last level
      {"Intro", 2, false, false},   // not a level at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " opening level " + std::to_string(c.arg));
    test::TestGame game{test::TestGameOptions{.contentDir = content.path()}};
    ASSERT_TRUE(game->LoadSceneFromText(R"({"entities": [
      {"name": "Screen", "active": false, "components": [{"type": "LevelMenu"},
         {"type": "NextLevelOffer", "nextLevelButton": "Screen/Next"}],
       "children": [{"name": "Next", "components": [{"type": "Button", "onClick": [
         {"entity": "Screen", "component": "LevelMenu", "op": "OpenLevel", "arg": )" +
                                            std::to_string(c.arg) + "}]}]}]}]}",
                                        c.scene));
    EXPECT_EQ(game.log().ContainsError("must call LevelMenu.OpenLevel with"), c.reported);
    game.Find("Screen")->SetActive(true);
    EXPECT_EQ(game->FindPath("Screen/Next") != nullptr && game->FindPath("Screen/Next")->activeSelf(), c.shown);
  }
}

// The level-complete screen froze the game; the level its button opens must not start
// frozen, with its title card stuck on black for good.
TEST(NextLevelOfferTest, TheNextLevelStartsWithTimeRunning) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  game.Step();
  game->FindPath("Screens/Level Complete Screen")->SetActive(true);
  ASSERT_EQ(game->timeScale(), 0.0f);
  game->FindPath("Screens/Level Complete Screen/Panel/Next Level")->GetComponent<Button>()->Click();
  game.Step();
  ASSERT_EQ(game->ActiveSceneName(), "Level 2");
  EXPECT_EQ(game->timeScale(), 1.0f);
  game.StepSeconds(6.2f);
  EXPECT_TRUE(game->FindEntity("In-Game UI", true)->activeSelf()) << "the title card never ended";
}

}  // namespace
}  // namespace kb
