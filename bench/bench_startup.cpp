// Start to first frame presented: the game starting in "Level 1" in a window against
// bench_minimal_window (the same window and renderer, presented once), run in turns in
// one run so both meet the same machine. Each start is timed from the moment the
// process is spawned to the moment it says its first frame was presented; peak memory
// is the process's largest resident set over its first ten frames, so work the game
// leaves until its first frame is on screen (the gamepads, say) is counted too. Run it
// under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_startup [RUNS]
// Prints the medians and their ratios; the game should stay within 1.5x the time and
// 2x the memory.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Start {
  double ms = -1;     // spawn to "first frame presented"
  long peakKb = 0;    // largest resident set
  int status = -1;
};

Start Run(const std::vector<std::string>& args) {
  Start out;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return out;
  }
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
    if (out.ms < 0 && text.find("first frame presented") != std::string::npos)
      out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  }
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  out.peakKb = usage.ru_maxrss;
  if (out.ms < 0) std::fprintf(stderr, "%s did not present a frame:\n%s\n", args[0].c_str(), text.c_str());
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_startup: no display; run it under xvfb-run\n");
    return 2;
  }
  const std::string data = (std::filesystem::temp_directory_path() / ("kagebana-bench-startup-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(data);
  const std::vector<std::string> game = {KB_GAME, "--scene", "Level 1", "--frames", "10", "--data-dir", data};
  const std::vector<std::string> minimal = {KB_BENCH_DIR "/bench_minimal_window"};
  Run(game);  // the first start fills the file cache; it is not counted
  Run(minimal);
  std::vector<double> gameMs, minimalMs, gameKb, minimalKb;
  for (int i = 0; i < runs; ++i) {
    for (int side = 0; side < 2; ++side) {
      const bool isGame = (i + side) % 2 == 0;  // alternate which goes first
      const Start s = Run(isGame ? game : minimal);
      if (s.ms < 0 || s.status != 0) return 1;
      (isGame ? gameMs : minimalMs).push_back(s.ms);
      (isGame ? gameKb : minimalKb).push_back(static_cast<double>(s.peakKb));
    }
  }
  std::filesystem::remove_all(data);
  const double timeRatio = Median(gameMs) / Median(minimalMs);
  const double memoryRatio = Median(gameKb) / Median(minimalKb);
  std::printf("start to first frame, %d runs each: game %.1f ms / minimal SDL %.1f ms = %.3f (limit 1.50)\n", runs,
              Median(gameMs), Median(minimalMs), timeRatio);
  std::printf("peak resident memory: game %.1f MB / minimal SDL %.1f MB = %.3f (limit 2.00)\n", Median(gameKb) / 1024.0,
              Median(minimalKb) / 1024.0, memoryRatio);
  return timeRatio <= 1.5 && memoryRatio <= 2.0 ? 0 : 1;
}
