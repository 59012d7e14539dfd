// The game executable end to end: headless runs, the content check, usage errors.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestGame.h"

namespace kb {
namespace {
namespace fs = std::filesystem;

// Runs the built game as a child process through the shell and judges it by its exit code, its
// printed text and the files it leaves. RunGame does the launching and hands back a RunResult,
// which the tests compare with the codes in use here: 0 for success, 1 for a failed check or run,
// 2 for a command line that is refused. Runs that need a place to write get a temporary data
// folder, so they share no state with each other.
struct RunResult {
  int code = -1;
  std::string output;
};

// The prefix goes before the quoted executable in the same shell command, so it can set variables,
// wrap the program or change limits for this run alone. Callers must quote arguments that hold
// spaces, as in 'Core Sandbox'. Error output is merged into the captured text.
RunResult RunGame(const std::string& args, const std::string& prefix = "") {
  const std::string command = prefix + "'" + KB_EXECUTABLE + "' " + args + " 2>&1";
  RunResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  // Reading to the end of the pipe before pclose matters: a child that prints more than the pipe
  // holds would otherwise block while the parent waits for it.
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int status = pclose(pipe);
  // WEXITSTATUS has a meaning only after a normal exit. Other endings give -1, which matches none
  // of the expected codes.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(ExecutableTest, HeadlessRunOfASceneEndsCleanly) {
  test::TempDir data;
  const RunResult r = RunGame("--headless --scene 'Core Sandbox' --frames 600 --seed 1 --data-dir '" + data.path() + "'");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(fs::exists(data.File("kagebana.log")));
}

TEST(ExecutableTest, ShippedContentPassesTheCheck) {
  const RunResult r = RunGame("--check");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("content check passed"), std::string::npos) << r.output;
}

TEST(ExecutableTest, CheckFailsOnABrokenCopyNamingThePlace) {
  test::TempDir copy;
  // The test breaks a scene, so it works on a copy and leaves the shared content folder as it is
  // for the other tests.
  fs::copy(KB_CONTENT_DIR, copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ofstream(copy.File("scenes/sandbox_core.json"))
      << R"({"entities": [{"name": "Root", "children": [{"name": "Broken", "components": [{"type": "NoSuchComponent"}]}]}]})";
  const RunResult r = RunGame("--check --content '" + copy.path() + "'");
  EXPECT_EQ(r.code, 1) << r.output;
  // The fault sits in a child, so the message must give the path from the root entity, not just
  // the name "Broken".
  EXPECT_NE(r.output.find("sandbox_core.json: entity 'Root/Broken', component 'NoSuchComponent'"), std::string::npos)
      << r.output;
}

struct UsageCase {
  const char* name;
  const char* args;
  const char* message;
};

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, PrintsOneLineAndExitsWithCode2) {
  const RunResult r = RunGame(GetParam().args);
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
  // Counting newlines catches a usage error that also prints a help text or log lines: one line
  // means exactly one newline.
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

// The cases go through the shell, so their single quotes are removed before the game sees the
// arguments. The message is only part of the expected line.
INSTANTIATE_TEST_SUITE_P(
    Errors, UsageErrorTest,
    ::testing::Values(UsageCase{"UnknownOption", "--fly", "unknown option \"--fly\""},
                      UsageCase{"MissingScene", "--headless --scene Atlantis --frames 1", "no scene named \"Atlantis\""},
                      UsageCase{"BadFrames", "--headless --frames many", "--frames takes a whole number"},
                      UsageCase{"MissingValue", "--scene", "needs a value"},
                      UsageCase{"EmptyScene", "--headless --scene '' --frames 1", "--scene needs a value, not an empty"},
                      UsageCase{"EmptyDataDir", "--headless --data-dir '' --frames 1", "--data-dir needs a value"},
                      UsageCase{"InputIsAFolder", "--headless --input /tmp --frames 1", "--input names a folder"},
                      UsageCase{"InputIsMissing", "--headless --input /no/such/bot.txt --frames 1", "--input names no file"},
                      UsageCase{"ScreenshotIntoAFolder", "--headless --screenshot /tmp --frames 1",
                                "--screenshot names a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// The device never reports an end, so only a bound on the bytes read can finish this run.
TEST(ExecutableTest, AnEndlessInputStreamIsRefusedAfterABoundedRead) {
  test::TempDir data;
  const RunResult r = RunGame("--headless --frames 1 --input /dev/zero --data-dir '" + data.path() + "'");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("cannot play back /dev/zero: is larger than 32 MiB"), std::string::npos) << r.output;
}

// A recording that the disk stops taking mid-run (here a 4 KiB file size limit) says at
// which frame it ends and the run fails, instead of leaving a cut-off bug report behind
// an exit code of success.
TEST(ExecutableTest, ARecordingCutShortByTheDiskFailsTheRun) {
  test::TempDir data;
  {
    // The inner block closes the stream, which flushes the input file before the game opens it.
    std::ofstream input(data.File("moves.txt"));
    // The pointer moves to a new x in each of the 599 lines, which gives the recorder enough to
    // write to pass the limit.
    for (int frame = 1; frame < 600; ++frame) input << frame << " mouse move " << frame % 1280 << " 300\n";
  }
  // In sh, ulimit -f counts blocks of 512 bytes, so 8 of them make 4096. The ignored XFSZ signal
  // stays ignored in the game, so a write past the limit returns an error instead of killing the
  // process.
  const RunResult r = RunGame("--headless --scene 'Physics Sandbox' --frames 600 --input '" + data.File("moves.txt") +
                                  "' --record '" + data.File("rec.txt") + "' --data-dir '" + data.path() + "'",
                              "ulimit -f 8; trap '' XFSZ; ");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("cannot record input into " + data.File("rec.txt") + " past frame "), std::string::npos)
      << r.output;
  EXPECT_LE(fs::file_size(data.File("rec.txt")), 4096u);
}

// Without --scene the game starts at its main menu (a level opens over black for its
// first seconds, the menu draws its backdrop at once).
TEST(ExecutableTest, WindowedRunUnderAVirtualDisplayDrawsTheMainMenu) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  test::TempDir data;
  const std::string shot = data.File("window.png");
  // The tests run with the dummy video driver; a real window needs it unset.
  const RunResult r = RunGame(
      "--frames 45 --seed 1 --data-dir '" + data.path() + "' --screenshot '" + shot + "'",
      "env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER LSAN_OPTIONS=suppressions=" KB_TESTS_DIR
      "/lsan.supp xvfb-run -a -s '-screen 0 1280x720x24' ");
  EXPECT_EQ(r.code, 0) << r.output;
  std::ifstream png(shot, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(png)), {});
  ASSERT_GT(bytes.size(), 20000u) << "a drawn menu compresses to far more than an empty frame";
  // A PNG file starts with the byte 0x89, and the three letters follow it, hence the offset of 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_NE(r.output.find("first frame presented"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("starting in the scene \"Main Menu\""), std::string::npos) << r.output;
}

TEST(ExecutableTest, HelpListsTheOptions) {
  const RunResult r = RunGame("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* option : {"--scene", "--headless", "--frames", "--seed", "--data-dir", "--content", "--check",
                             "--input", "--record", "--screenshot"})
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace kb
