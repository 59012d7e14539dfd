// Fullscreen in a real window on a bare X server (no window manager, the hardest case:
// nobody puts the window back for us). Each switch fills the whole screen and each return
// gives back the window the player had, with the view filling it, every time.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/TestGame.h"
#include "support/VirtualDisplay.h"

namespace kb {
namespace {

struct Step {
  std::string name;
  int x, y, w, h, pictureW, pictureH, fullscreen;
};

TEST(Fullscreen, LeavingAndEnteringAgainRestoresTheWholeViewWithoutAWindowManager) {
  if (!test::HasVirtualDisplay())
    GTEST_SKIP() << "xvfb-run is not installed, so no virtual display can be started (tools/setup.sh installs it)";
  test::TempDir data;
  // SDL's X11 start-up leaves a D-Bus buffer behind for the process: the sanitized build's
  // leak check is told so, as for the fuzzer.
  const test::ProgramRun run =
      test::RunOnVirtualDisplay("1920x1080x24", "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" KB_TESTS_DIR "/lsan.supp",
                                KB_FULLSCREEN_PROBE, {KB_CONTENT_DIR, data.path(), "1280", "720"});
  const std::string& output = run.output;
  ASSERT_TRUE(run.exitedWithZero) << output;

  std::vector<Step> steps;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string word;
    Step s;
    if (in >> word && word == "step" && in >> s.name >> s.x >> s.y >> s.w >> s.h >> s.pictureW >> s.pictureH >> s.fullscreen)
      steps.push_back(s);
  }
  ASSERT_EQ(steps.size(), 5u) << output;
  const Step& start = steps[0];
  EXPECT_EQ(start.w, 1280);
  EXPECT_EQ(start.h, 720);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The view fills the window at every step.
    EXPECT_GE(s.pictureW, s.w);
    EXPECT_GE(s.pictureH, s.h);
    if (s.name == "fullscreen") {
      EXPECT_EQ(s.fullscreen, 1);
      EXPECT_EQ(s.w, 1920);
      EXPECT_EQ(s.h, 1080);
      EXPECT_EQ(s.x, 0);
      EXPECT_EQ(s.y, 0);
    } else {
      EXPECT_EQ(s.fullscreen, 0);
      EXPECT_EQ(s.w, start.w) << "the window kept the desktop's size";
      EXPECT_EQ(s.h, start.h);
      EXPECT_EQ(s.x, start.x) << "the window moved";
      EXPECT_EQ(s.y, start.y);
      // All of it on the screen.
      EXPECT_LE(s.x + s.w, 1920);
      EXPECT_LE(s.y + s.h, 1080);
    }
  }
}

}  // namespace
}  // namespace kb
