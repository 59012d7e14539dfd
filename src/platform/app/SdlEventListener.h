#pragma once
// Platform-internal: a service that wants the window system's events. Only platform
// code includes this (it names SDL types).

#include <SDL2/SDL_events.h>

namespace kb {

class SdlEventListener {
 public:
  virtual ~SdlEventListener() = default;
  /// Called by the application for every window-system event, before the frame runs.
  virtual void HandleSdlEvent(const SDL_Event& event) = 0;
};

}  // namespace kb
