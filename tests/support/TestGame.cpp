/*
 * Builds an engine that owns no window of the desktop and hands it to a test. The constructor
 * settles the data folder first, because the engine's config needs its path, and installs services
 * on the finished engine. Scene loading, stepping and pixel reading then act on that engine.
 */
#include "support/TestGame.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

#include <SDL2/SDL.h>

#include "platform/app/Options.h"
#include "platform/app/Services.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/InputSystem.h"

namespace kb::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, the counter separates folders within
  // one process.
  const auto base = std::filesystem::temp_directory_path() /
                    ("kagebana-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(base);
  path_ = base.string();
}

TempDir::~TempDir() {
  // The error code overload reports failure without throwing, so a failed removal cannot escape
  // the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestGame::TestGame(TestGameOptions options) {
  if (options.quiet) Log::SetStderrInfo(false);
  if (options.dataDir.empty()) {
    tempDir_ = std::make_unique<TempDir>();
    dataDir_ = tempDir_->path();
  } else {
    dataDir_ = options.dataDir;
  }
  EngineConfig config;
  config.contentDir = options.contentDir;
  config.dataDir = dataDir_;
  config.headless = true;
  config.seed = options.seed;
  engine_ = std::make_unique<Engine>(config);
  if (options.services) {
    Options o;
    o.headless = true;
    o.width = options.width;
    o.height = options.height;
    InstallServices(*engine_, o);
  }
}

// The engine goes while the log capture and temporary folder still exist.
TestGame::~TestGame() { engine_.reset(); }

bool TestGame::PlayRecording(const std::string& scene, const std::string& file) {
  // Playback starts only if the scene loaded.
  return engine_->LoadSceneNow(scene) && engine_->input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/" + file);
}

bool TestGame::LoadScene(const std::string& json) { return engine_->LoadSceneFromText(json); }

void TestGame::StepSeconds(float seconds, float delta) {
  // Rounds to the nearest frame: 0.16 s at 1/60 is 9.6, giving 10.
  const int frames = static_cast<int>(seconds / delta + 0.5f);
  Step(frames, delta);
}

std::vector<std::uint32_t> RenderAndRead(Graphics& graphics) {
  graphics.Render();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(graphics.sdlRenderer(), &w, &h);
  std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  SDL_RenderReadPixels(graphics.sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  return pixels;
}

}  // namespace kb::test
