#pragma once
// A platform service that wants the window system's events (the window, the input
// devices). The application hands every event to each listener before the frame runs.
// Only platform sources see the event's fields; this header names SDL's type only.

union SDL_Event;

namespace kb {

class SdlEventListener {
 public:
  virtual ~SdlEventListener() = default;
  /// Called by the application for every window-system event, before the frame runs.
  virtual void HandleSdlEvent(const SDL_Event& event) = 0;
};

}  // namespace kb
