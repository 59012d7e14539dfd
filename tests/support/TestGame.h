#pragma once
// The test harness: a headless engine with every platform service, on the shipped
// content (or a content folder of the test's), a fresh data folder per test, scenes
// built from JSON text, frames stepped by hand and the log read back.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb::test {

/// A data folder removed when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct TestGameOptions {
  std::string contentDir = KB_CONTENT_DIR;
  std::string dataDir;     ///< empty: a fresh temporary folder
  std::uint64_t seed = 1;
  bool services = true;    ///< install input, physics, audio and graphics (headless)
  bool quiet = true;       ///< keep information lines off stderr
  int width = 1280;        ///< the headless window's size
  int height = 720;
};

class TestGame {
 public:
  explicit TestGame(TestGameOptions options = {});
  ~TestGame();

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  const std::string& dataDir() const { return dataDir_; }
  LogCapture& log() { return log_; }

  /// Loads a scene from JSON text at once.
  bool LoadScene(const std::string& json);
  /// Loads a scene of the project by name at once and plays back a recorded input file
  /// of tests/data (`file` relative to it) from its first frame.
  bool PlayRecording(const std::string& scene, const std::string& file);
  /// Runs frames of 1/60 s.
  void Step(int frames = 1, float delta = 1.0f / 60.0f) { engine_->RunFrames(frames, delta); }
  /// Runs frames until `seconds` of real time have passed.
  void StepSeconds(float seconds, float delta = 1.0f / 60.0f);
  Entity* Find(const std::string& name) { return engine_->FindEntity(name, true); }

 private:
  LogCapture log_;
  std::unique_ptr<TempDir> tempDir_;
  std::string dataDir_;
  std::unique_ptr<Engine> engine_;
};

/// Draws the current frame of `graphics` and returns the window's pixels, row by row,
/// as ARGB8888.
std::vector<std::uint32_t> RenderAndRead(Graphics& graphics);

}  // namespace kb::test
