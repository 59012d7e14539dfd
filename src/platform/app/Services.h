#pragma once
// Creates the platform services of an engine in frame order: input, physics, audio,
// graphics, user interface.

#include "platform/app/Options.h"

namespace kb {

class Engine;

/// Adds every platform service to `engine`. `options.headless` selects silent audio and
/// an offscreen renderer; otherwise a window opens.
/// Returns false (after logging) when a service that the game cannot run without fails.
bool InstallServices(Engine& engine, const Options& options);

}  // namespace kb
