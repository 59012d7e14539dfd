// Every level of the first chapter is beatable: a recorded run of each, played back
// headless with its seed, reaches the level's exit. The exit logs "LEVEL COMPLETE" once,
// opens the level-complete screen and unlocks the next level in the save. A change to a
// level, a template or the ninja that makes a level unbeatable fails here, and so does
// one that leaves the run logging an error (an animation parameter the code sets that
// the controller lacks, an entity the code looks for that the level lacks).

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/input/InputSystem.h"
#include "progression/LevelScenes.h"
#include "support/TestGame.h"

namespace kb {
namespace {

struct LevelRoute {
  int level;
  const char* input;  ///< in tests/data
  std::uint64_t seed;
  int frames;         ///< the run must reach the exit within this many frames
};

std::ostream& operator<<(std::ostream& out, const LevelRoute& route) {
  return out << "Level " << route.level << " with " << route.input;
}

class ChapterRoutesTest : public testing::TestWithParam<LevelRoute> {};

TEST_P(ChapterRoutesTest, TheRecordedRunReachesTheExitAndUnlocksTheNextLevel) {
  const LevelRoute& route = GetParam();
  test::TestGame game{test::TestGameOptions{.seed = route.seed}};
  ASSERT_TRUE(game.PlayRecording(LevelSceneName(route.level), route.input));
  int completeFrame = 0;
  for (int frame = 1; frame <= route.frames && !completeFrame; ++frame) {
    game.Step();
    ASSERT_EQ(game->ActiveSceneName(), LevelSceneName(route.level)) << "at frame " << frame;
    if (game.log().Count("LEVEL COMPLETE") > 0) completeFrame = frame;
  }
  ASSERT_GT(completeFrame, 0) << "the ninja never reached the exit in " << route.frames << " frames";
  game.Step(30);
  for (const LogLine& line : game.log().Lines())
    if (line.level == LogLevel::Error) ADD_FAILURE() << "logged: " << line.text;
  EXPECT_EQ(game.log().Count("LEVEL COMPLETE"), 1);
  Entity* screen = game->FindPath("Screens/Level Complete Screen");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_EQ(game->store().GetInt(kUnlockedLevelKey, -1), route.level + 1);
  EXPECT_EQ(Store(game->store().Path()).GetInt(kUnlockedLevelKey, -1), route.level + 1) << "the unlock was not saved";
}

// One row a level; the first valley's own runs are in Level1RouteTest and MenuToLevelExitTest.
INSTANTIATE_TEST_SUITE_P(FirstChapter, ChapterRoutesTest,
                         testing::Values(LevelRoute{2, "level2_exit.txt", 2, 1300},
                                         LevelRoute{3, "level3_exit.txt", 3, 1800},
                                         LevelRoute{4, "level4_exit.txt", 4, 2600},
                                         LevelRoute{5, "level5_exit.txt", 5, 2500},
                                         LevelRoute{6, "level6_exit.txt", 6, 6300},
                                         LevelRoute{7, "level7_exit.txt", 7, 2400},
                                         LevelRoute{8, "level8_exit.txt", 8, 2000},
                                         LevelRoute{9, "level9_exit.txt", 9, 3200},
                                         LevelRoute{10, "level10_exit.txt", 10, 2400}),
                         [](const testing::TestParamInfo<LevelRoute>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace kb
