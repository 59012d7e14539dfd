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
  /// Opens SDL's game-controller subsystem and adds `<dataDir>/gamecontrollerdb.txt`
  /// when it exists (SDL itself reads its database and SDL_GAMECONTROLLERCONFIG).
  SdlInputAdapter(InputSystem& input, const std::string& dataDir);
  ~SdlInputAdapter() override;

  /// Queues the device changes an event makes; other events are ignored.
  void HandleSdlEvent(const SDL_Event& event) override;

 private:
  void OpenPad(int deviceIndex);
  void ClosePad(SDL_JoystickID id);
  int SlotOf(SDL_JoystickID id) const;
  int FingerId(SDL_FingerID finger, bool assign);
  void WindowSizeOf(std::uint32_t windowId);

  InputSystem& input_;
  bool ok_ = false;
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
