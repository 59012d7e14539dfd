#pragma once
// The graphics service: the window (or an offscreen surface when headless), the
// renderer, cameras and everything drawn.

#include <string>

#include "platform/core/EngineService.h"

namespace kb {

class Engine;

struct GraphicsOptions {
  bool headless = true;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

class Graphics : public EngineService {
 public:
  Graphics(Engine& engine, const GraphicsOptions& options);
  ~Graphics() override;

  /// False when the window or renderer could not be created.
  bool Ok() const { return ok_; }
  /// Draws the current frame (and presents it in a window).
  void Render();
  /// Writes the last rendered frame as a PNG. Returns false (logged) on failure.
  bool SaveScreenshot(const std::string& path);
  /// True when presenting waits for the display (no frame cap needed).
  bool HasVsync() const { return vsync_; }
  /// The display's refresh rate in Hz (60 when unknown).
  int RefreshRate() const { return refreshRate_; }

 private:
  Engine& engine_;
  GraphicsOptions options_;
  bool ok_ = true;
  bool vsync_ = false;
  int refreshRate_ = 60;
};

}  // namespace kb
