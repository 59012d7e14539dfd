#pragma once
// The probes' start: the engine and every service set up as the game sets them up, with
// a real window, on the given content and data folders.

#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>

#include "platform/app/Options.h"
#include "platform/app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb::probe {

/// Null (and says why on stderr) when no window opens.
inline std::unique_ptr<kb::Engine> OpenGameWindow(const char* contentDir, const char* dataDir, kb::Options options = {}) {
  kb::Log::SetStderrInfo(false);
  kb::EngineConfig config;
  config.contentDir = contentDir;
  config.dataDir = dataDir;
  config.headless = false;
  config.seed = 1;
  auto engine = std::make_unique<kb::Engine>(config);
  options.headless = false;
  if (!kb::InstallServices(*engine, options) || !engine->graphics) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return nullptr;
  }
  return engine;
}

}  // namespace kb::probe
