#pragma once
// The command line of the game executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kb {

struct Options {
  std::string scene;            ///< --scene NAME: start in this scene instead of the first
  bool headless = false;        ///< --headless: no window, no audio device, fixed frame time
  long long frames = -1;        ///< --frames N: stop after N frames (-1: run until quit)
  std::uint64_t seed = 0;       ///< --seed N: the random generator's seed
  bool seedGiven = false;
  std::string dataDir;          ///< --data-dir DIR: saves and log here instead of the user folder
  std::string contentDir;       ///< --content DIR: another content folder (mods, tests)
  std::string inputFile;        ///< --input FILE: play recorded device input instead of devices
  std::string recordFile;       ///< --record FILE: record every device event of the run
  std::string screenshotFile;   ///< --screenshot FILE: PNG of the last frame
  bool check = false;           ///< --check: validate every scene and template, then exit
  bool help = false;            ///< --help
  bool fullscreen = false;      ///< --fullscreen: start in desktop fullscreen
  int width = 1280;             ///< --size WxH: the window's first size
  int height = 720;
};

/// Parses argv. Returns the options, or nullopt with `error` set to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

/// The text of --help.
std::string UsageText();

}  // namespace kb
