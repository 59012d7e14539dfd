// A recorded session from the main menu, played back headless: the keyboard opens the
// level select and starts the first level, which goes through the intro; the ninja runs
// the valley to its exit gate; the level is complete and level 2 is unlocked; the
// level-complete screen takes the player back to the menu, where level 2 can be chosen.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "progression/LevelScenes.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(MenuToLevelExitTest, TheKeyboardStartsLevel1ThroughTheIntroAndItsExitUnlocksLevel2) {
  test::TestGame game{test::TestGameOptions{.seed = 7}};
  ASSERT_TRUE(game.PlayRecording("Main Menu", "menu_to_exit.txt"));
  std::vector<std::string> scenes{game->ActiveSceneName()};
  int levelFrame = 0, completeFrame = 0;
  bool screenShown = false, nextLevelOffered = false;
  for (int frame = 1; frame <= 2300 && scenes.size() < 4; ++frame) {
    game.Step();
    if (game->ActiveSceneName() != scenes.back()) {
      scenes.push_back(game->ActiveSceneName());
      if (scenes.back() == "Level 1") levelFrame = frame;
    }
    if (!completeFrame && game.log().Count("LEVEL COMPLETE") > 0) {
      completeFrame = frame;
      Entity* screen = game->FindPath("Screens/Level Complete Screen");
      screenShown = screen && screen->activeSelf();
      Entity* next = game->FindPath("Screens/Level Complete Screen/Panel/Next Level");
      nextLevelOffered = next && next->ActiveInHierarchy();
    }
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Main Menu", "Intro", "Level 1", "Main Menu"}));
  EXPECT_EQ(levelFrame, 1231) << "the level select and the intro took another time; the route is timed from there";
  ASSERT_GT(completeFrame, 0) << "the ninja never reached the exit";
  EXPECT_LT(completeFrame, 2235) << "the route is timed to finish before the screen's keys";
  EXPECT_TRUE(screenShown);
  EXPECT_TRUE(nextLevelOffered) << "the game has a level 2";
  EXPECT_EQ(game.log().Count("LEVEL COMPLETE"), 1);
  EXPECT_EQ(game->store().GetInt(kUnlockedLevelKey, -1), 2);
  Store saved(game->store().Path());
  EXPECT_EQ(saved.GetInt(kUnlockedLevelKey, -1), 2);

  // Back in the menu, level 2 can be chosen.
  game.Step();
  EXPECT_EQ(game->timeScale(), 1.0f);
  EXPECT_TRUE(game->FindPath("Menu Canvas/Level Select/Window/Level 2")->GetComponent<Button>()->IsInteractable());
  EXPECT_FALSE(game->FindPath("Menu Canvas/Level Select/Window/Level 3")->GetComponent<Button>()->IsInteractable());
}

// The same session through the game's own command line, with no --scene: it starts at the
// main menu and leaves the level complete in its log and level 2 unlocked in its save.
TEST(MenuToLevelExitTest, TheSameSessionRunsHeadlessFromTheCommandLine) {
  test::TempDir data;
  const std::string command = std::string("'") + KB_EXECUTABLE + "' --headless --frames 2300 --seed 7 --input '" +
                              KB_TESTS_DIR + "/data/menu_to_exit.txt' --data-dir '" + data.path() +
                              "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream logFile(data.File("kagebana.log"));
  const std::string log((std::istreambuf_iterator<char>(logFile)), {});
  EXPECT_NE(log.find("starting in the scene \"Main Menu\""), std::string::npos);
  EXPECT_NE(log.find("LEVEL COMPLETE"), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  EXPECT_EQ(Store(data.File("store.json")).GetInt(kUnlockedLevelKey, -1), 2);
}

}  // namespace
}  // namespace kb
