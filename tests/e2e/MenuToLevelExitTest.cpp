// A recorded session from the main menu, played back headless: the keyboard opens the
// level select and starts the first level, which goes through the intro; the ninja runs
// the valley to its exit gate; the level is complete and level 2 is unlocked.

#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "progression/LevelScenes.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(MenuToLevelExitTest, TheKeyboardStartsLevel1ThroughTheIntroAndItsExitUnlocksLevel2) {
  test::TestGame game{test::TestGameOptions{.seed = 7}};
  ASSERT_TRUE(game->LoadSceneNow("Main Menu"));
  ASSERT_TRUE(game->input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/menu_to_exit.txt"));
  std::vector<std::string> scenes{game->ActiveSceneName()};
  int levelFrame = 0, completeFrame = 0;
  for (int frame = 1; frame <= 2400 && !completeFrame; ++frame) {
    game.Step();
    if (game->ActiveSceneName() != scenes.back()) {
      scenes.push_back(game->ActiveSceneName());
      if (scenes.back() == "Level 1") levelFrame = frame;
    }
    if (game.log().Count("LEVEL COMPLETE") > 0) completeFrame = frame;
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Main Menu", "Intro", "Level 1"}));
  EXPECT_EQ(levelFrame, 1231) << "the level select and the intro took another time; the route is timed from there";
  ASSERT_GT(completeFrame, 0) << "the ninja never reached the exit";
  EXPECT_EQ(game.log().Count("LEVEL COMPLETE"), 1);
  EXPECT_EQ(game->store().GetInt(kUnlockedLevelKey, -1), 2);
  Store saved(game->store().Path());
  EXPECT_EQ(saved.GetInt(kUnlockedLevelKey, -1), 2);

  // Back in the menu, level 2 can be chosen.
  ASSERT_TRUE(game->LoadSceneNow("Main Menu"));
  game.Step();
  EXPECT_TRUE(game->FindPath("Menu Canvas/Level Select/Window/Level 2")->GetComponent<Button>()->IsInteractable());
  EXPECT_FALSE(game->FindPath("Menu Canvas/Level Select/Window/Level 3")->GetComponent<Button>()->IsInteractable());
}

}  // namespace
}  // namespace kb
