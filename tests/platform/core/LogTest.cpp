// The log: runs of identical lines written once with their count, to the file and the
// console alike, while listeners see every line; the file's size limit per run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/TestGame.h"

namespace kb {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sends stderr to a file while it lives.
class StderrToFile {
 public:
  explicit StderrToFile(const std::string& path) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~StderrToFile() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }

 private:
  int saved_ = -1;
};

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Log::CloseFile();
    Log::SetFileLimit(8u << 20);
    Log::SetStderr(true);
  }
  test::TempDir dir;
};

TEST_F(LogTest, ARunOfIdenticalLinesIsWrittenOnceWithItsCountButHeardInFull) {
  const std::string file = dir.File("game.log"), console = dir.File("console.txt");
  Log::FlushRepeats();  // a run held back by an earlier test ends before the redirect
  LogCapture capture;
  {
    StderrToFile redirect(console);
    Log::SetStderr(true);
    Log::SetStderrInfo(true);
    ASSERT_TRUE(Log::OpenFile(file));
    for (int i = 0; i < 3; ++i) Log::Info("Enemy is Idle");
    Log::Error("Enemy is Idle");  // another level: another line
    Log::Info("rigidbody entered");
    Log::Info("Enemy is Idle");   // the run is over: this one is written again
    Log::Info("Enemy is Idle");
    Log::CloseFile();             // ends the last run
  }
  const std::string expected =
      "[info] Enemy is Idle\n[info] (repeated 2 times)\n[error] Enemy is Idle\n[info] rigidbody entered\n"
      "[info] Enemy is Idle\n[info] (repeated 1 times)\n";
  EXPECT_EQ(ReadAll(file), expected);
  EXPECT_EQ(ReadAll(console), expected);
  ASSERT_EQ(capture.Lines().size(), 7u);
  EXPECT_EQ(capture.Count("Enemy is Idle"), 6);
  EXPECT_FALSE(capture.Contains("repeated"));
}

TEST_F(LogTest, TheFileTakesAtMostItsLimitPerRunAndSaysSoOnce) {
  const std::string file = dir.File("game.log");
  Log::SetStderr(false);
  Log::SetFileLimit(1000);
  LogCapture capture;
  ASSERT_TRUE(Log::OpenFile(file));
  for (int i = 0; i < 200; ++i) Log::Info("line number " + std::to_string(i));
  Log::CloseFile();
  const std::string text = ReadAll(file);
  EXPECT_LE(text.size(), 1000u + 120u);
  EXPECT_NE(text.find("[info] line number 0\n"), std::string::npos);
  EXPECT_EQ(text.find("line number 199"), std::string::npos);
  const size_t notice = text.find("the log file is full for this run");
  ASSERT_NE(notice, std::string::npos);
  EXPECT_EQ(text.find("the log file is full", notice + 1), std::string::npos);
  EXPECT_EQ(capture.Lines().size(), 200u) << "listeners hear past the limit";

  // The next run (a new file) has its own allowance.
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Info("next run");
  Log::CloseFile();
  EXPECT_NE(ReadAll(file).find("[info] next run\n"), std::string::npos);
}

}  // namespace
}  // namespace kb
