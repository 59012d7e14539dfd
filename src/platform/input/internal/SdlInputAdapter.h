#pragma once
// Platform-internal: turns window-system events (SDL) into device changes for the input
// service: keys by scan code, the mouse (not the mouse events SDL makes up for touches),
// every finger, window sizes and gamepads through SDL's game-controller API with
// hot-plug. Only the input service includes this header.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/SdlEventListener.h"
#include "platform/input/InputDevices.h"

namespace kb {

class InputSystem;

class SdlInputAdapter : public SdlEventListener {
 public:
  /// Listens for window events; opens the gamepads at once unless `gamepadsNow` is false,
  /// when they wait for StartGamepads.
  SdlInputAdapter(InputSystem& input, const std::string& dataDir, bool gamepadsNow = true);
  ~SdlInputAdapter() override;

  /// Opens SDL's game-controller subsystem (once) and adds `<dataDir>/gamecontrollerdb.txt`
  /// when it exists (SDL itself reads its database and SDL_GAMECONTROLLERCONFIG). Scanning
  /// the machine's input devices takes a few milliseconds, so the game does it after its
  /// first frame is on screen; pads already plugged in are reported with the next pump.
  void StartGamepads();

  /// Queues the device changes an event makes; other events are ignored.
  void HandleSdlEvent(const SDL_Event& event) override;

 private:
  void OpenPad(int deviceIndex);
  void ClosePad(SDL_JoystickID id);
  int SlotOf(SDL_JoystickID id) const;
  int FingerId(SDL_FingerID finger, bool assign);
  void WindowSizeOf(std::uint32_t windowId);

  InputSystem& input_;
  std::string dataDir_;
  bool ok_ = false;            // window events arrive
  bool gamepadsTried_ = false;
  bool gamepadsOn_ = false;    // the game-controller subsystem is open
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
  };
  std::array<Pad, kMaxGamepads> pads_{};
  std::vector<SDL_FingerID> fingers_;  // our finger id = index; -1 when free
  std::set<std::string> unmapped_;
  int windowW_ = 0, windowH_ = 0;
};

}  // namespace kb
