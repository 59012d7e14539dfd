/*
 * Translates SDL events into InputEvents and queues them on the InputSystem. HandleSdlEvent is the
 * entry point: it filters each event, maps SDL's codes to the platform's own and swaps SDL's pad
 * and finger ids for small indexes into pads_ and fingers_. Pads come and go through OpenPad and
 * ClosePad, which are driven by device events once StartGamepads has opened the controller
 * subsystem. Window sizes are queued only when they change.
 */
#include "platform/input/internal/SdlInputAdapter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace kb {

namespace {

// The table expands to one case per key, so two rows with the same scan code would not compile. A
// key outside the table gives None, which HandleSdlEvent drops.
KeyCode FromScancode(SDL_Scancode code) {
  switch (code) {
#define KB_KEY_CASE(name, text, sdl) \
  case SDL_SCANCODE_##sdl:           \
    return KeyCode::name;
    KB_KEY_CODES(KB_KEY_CASE)
#undef KB_KEY_CASE
    default: return KeyCode::None;
  }
}

// Maps face buttons by position, so SDL's A is South. On false `out` is left unset, and callers
// must check the result before reading it.
bool FromSdlButton(Uint8 b, GamepadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; break;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; break;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; break;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; break;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; break;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; break;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; break;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; break;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; break;
    default: return false;
  }
  return true;
}

bool FromSdlAxis(Uint8 a, GamepadAxis& out) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; break;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; break;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; break;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; break;
    default: return false;
  }
  return true;
}

// SDL's axes run -32768..32767 with +y down; ours -1..1 with +y up.
float AxisValue(GamepadAxis axis, Sint16 raw) {
  // The negative end is one step longer: -32768 / 32767 is just below -1, so the clamp is needed
  // to keep the range.
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  // Only the stick y axes flip: a raw 32767 on LeftY (pulled down) becomes -1. Triggers keep their
  // sign.
  if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY) v = -v;
  return v;
}

}  // namespace

SdlInputAdapter::SdlInputAdapter(InputSystem& input, const std::string& dataDir, bool gamepadsNow)
    : input_(input), dataDir_(dataDir) {
  // On failure ok_ stays false, which makes StartGamepads do nothing and keeps the destructor from
  // quitting a subsystem that was not opened.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("window events are not available: ") + SDL_GetError());
    return;
  }
  ok_ = true;
  if (gamepadsNow) StartGamepads();
}

void SdlInputAdapter::StartGamepads() {
  if (!ok_ || gamepadsTried_) return;
  // Set before the attempt, so a failed start is not retried and its error is logged once.
  gamepadsTried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Error(std::string("gamepads are not available: ") + SDL_GetError());
    return;
  }
  gamepadsOn_ = true;
  // The pads already plugged in arrive as "device added" events with the next pump.
  if (!dataDir_.empty()) {
    const std::filesystem::path file = std::filesystem::path(dataDir_) / "gamecontrollerdb.txt";
    std::error_code ec;
    // The error_code overload does not throw; a missing or unreadable path simply skips the extra
    // mappings.
    if (std::filesystem::is_regular_file(file, ec)) {
      const int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
      if (added < 0) Log::Error("gamepad mappings in " + file.string() + " cannot be read: " + SDL_GetError());
      else Log::Info("gamepad mappings: " + std::to_string(added) + " from " + file.string());
    }
  }
}

SdlInputAdapter::~SdlInputAdapter() {
  // Controllers must be closed while their subsystem is still open. SDL counts subsystem starts,
  // so each quit below is made only if the matching init succeeded.
  for (Pad& pad : pads_)
    if (pad.controller) SDL_GameControllerClose(pad.controller);
  if (gamepadsOn_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (ok_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Finds the pad slot for an SDL instance id, or -1 when that pad is not open. Free slots are
// skipped by their null controller.
int SdlInputAdapter::SlotOf(SDL_JoystickID id) const {
  for (size_t i = 0; i < pads_.size(); ++i)
    if (pads_[i].controller && pads_[i].id == id) return static_cast<int>(i);
  return -1;
}

// Takes a device index, which is only a position in SDL's current device list. The instance id
// stays with the pad while it is connected, so that is what the slot remembers.
void SdlInputAdapter::OpenPad(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A second "added" event for a pad that is already open must not take another slot.
  if (SlotOf(id) >= 0) return;
  // The lowest free slot wins: with pads in 0 and 1, unplugging 0 lets the next pad become 0 while
  // 1 keeps its number.
  auto free = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return !p.controller; });
  if (free == pads_.end()) {
    Log::Error("a gamepad was plugged in, but " + std::to_string(kMaxGamepads) + " are in use already");
    return;
  }
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Error(std::string("a gamepad cannot be opened: ") + SDL_GetError());
    return;
  }
  free->controller = controller;
  free->id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  const int slot = static_cast<int>(free - pads_.begin());
  InputEvent connect = InputEvent::Of(InputEventType::PadConnect, slot);
  const char* name = SDL_GameControllerName(controller);
  connect.name = name ? name : "gamepad";
  // Queued ahead of the pad's buttons and axes, so the slot is announced before any state for it
  // arrives.
  input_.QueueEvent(connect);
  // Sticks already pushed and buttons already held count from the start.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    GamepadButton button;
    if (FromSdlButton(static_cast<Uint8>(b), button) &&
        SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)))
      input_.QueueEvent(InputEvent::PadButtonChange(slot, button, true));
  }
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    GamepadAxis axis;
    const Sint16 raw = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a));
    if (FromSdlAxis(static_cast<Uint8>(a), axis) && raw != 0)
      input_.QueueEvent(InputEvent::PadAxisChange(slot, axis, AxisValue(axis, raw)));
  }
}

void SdlInputAdapter::ClosePad(SDL_JoystickID id) {
  const int slot = SlotOf(id);
  // A pad that was never given a slot, for example because all were taken, is ignored here.
  if (slot < 0) return;
  SDL_GameControllerClose(pads_[static_cast<size_t>(slot)].controller);
  // Resetting the entry frees the slot for OpenPad; the controller pointer is no longer valid
  // after the close.
  pads_[static_cast<size_t>(slot)] = Pad{};
  input_.QueueEvent(InputEvent::Of(InputEventType::PadDisconnect, slot));
}

// Maps an SDL finger to its index in fingers_. Only a touch-down passes `assign`; otherwise an
// unknown finger gives -1. With fingers 0 and 1 down, lifting 0 frees that entry, and the next
// finger gets 0 again.
int SdlInputAdapter::FingerId(SDL_FingerID finger, bool assign) {
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i] == finger) return static_cast<int>(i);
  if (!assign) return -1;
  // Small ids, reused once a finger lifts, so recordings stay readable.
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == -1) {
      fingers_[i] = finger;
      return static_cast<int>(i);
    }
  }
  fingers_.push_back(finger);
  return static_cast<int>(fingers_.size() - 1);
}

void SdlInputAdapter::WindowSizeOf(std::uint32_t windowId) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (!window) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // A zero size is not reported, nor is one equal to the last reported. The stored size starts at
  // 0 x 0, so the first usable size always goes through.
  if (w <= 0 || h <= 0 || (w == windowW_ && h == windowH_)) return;
  windowW_ = w;
  windowH_ = h;
  input_.QueueEvent(InputEvent::Of(InputEventType::WindowSize, 0, static_cast<float>(w), static_cast<float>(h)));
}

void SdlInputAdapter::HandleSdlEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeats are dropped, so a held key queues one press and one release.
      if (ev.key.repeat) return;
      const KeyCode key = FromScancode(ev.key.keysym.scancode);
      if (key != KeyCode::None) input_.QueueEvent(InputEvent::Key(key, ev.type == SDL_KEYDOWN));
      return;
    }
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger is already tracked
      // Runs before the position is queued, so a changed window size comes ahead of the
      // coordinates that belong to it.
      WindowSizeOf(ev.motion.windowID);
      input_.QueueEvent(InputEvent::Of(InputEventType::MouseMove, 0, static_cast<float>(ev.motion.x),
                                       static_cast<float>(ev.motion.y)));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;
      const int button = ev.button.button == SDL_BUTTON_LEFT     ? 0
                         : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                         : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
      // Buttons other than left (0), right (1) and middle (2) are dropped.
      if (button < 0) return;
      // The position goes first, so the click lands where it was made even if no motion event came
      // before it.
      input_.QueueEvent(InputEvent::Of(InputEventType::MouseMove, 0, static_cast<float>(ev.button.x),
                                       static_cast<float>(ev.button.y)));
      input_.QueueEvent(InputEvent::Of(
          ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp, button));
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
      // SDL negates the amounts when the direction is flipped; multiplying by -1 undoes that, so a
      // flipped -1 counts as 1.
      const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input_.QueueEvent(InputEvent::Of(InputEventType::MouseWheel, 0, flip * ev.wheel.preciseX, flip * ev.wheel.preciseY));
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      WindowSizeOf(ev.tfinger.windowID);
      const int id = FingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      // A move or lift of a finger whose touch-down was not seen has no id and is dropped.
      if (id < 0) return;
      const InputEventType type = ev.type == SDL_FINGERDOWN   ? InputEventType::TouchDown
                                  : ev.type == SDL_FINGERUP   ? InputEventType::TouchUp
                                                              : InputEventType::TouchMove;
      // SDL gives touch positions as fractions of the window, unlike the mouse's window
      // coordinates; the clamp keeps them within 0..1.
      input_.QueueEvent(InputEvent::Of(type, id, std::clamp(ev.tfinger.x, 0.0f, 1.0f), std::clamp(ev.tfinger.y, 0.0f, 1.0f)));
      // Freed only after TouchUp is queued with this id; the entry can then go to another finger.
      if (ev.type == SDL_FINGERUP) fingers_[static_cast<size_t>(id)] = -1;
      return;
    }
    case SDL_WINDOWEVENT:
      WindowSizeOf(ev.window.windowID);
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, but in the removed event below it is an instance id, so
      // the two calls cannot share an argument.
      OpenPad(ev.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(ev.cdevice.which);
      return;
    case SDL_JOYDEVICEADDED:
      // SDL sends this for every joystick. Those with a gamepad mapping also send the controller
      // event above, so only the unmapped ones are handled, by logging a hint.
      if (!SDL_IsGameController(ev.jdevice.which)) {
        const char* name = SDL_JoystickNameForIndex(ev.jdevice.which);
        char guid[64] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(ev.jdevice.which), guid, sizeof guid);
        const std::string text = std::string(name ? name : "a controller") + " (" + guid + ")";
        // The set remembers name and GUID, so plugging the same device in again does not repeat
        // the message.
        if (unmapped_.insert(text).second)
          Log::Info(text + " has no gamepad mapping; add one to gamecontrollerdb.txt in the data folder");
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int slot = SlotOf(ev.cbutton.which);
      GamepadButton button;
      // Events from pads without a slot and buttons without a mapping are dropped; the slot test
      // comes first.
      if (slot >= 0 && FromSdlButton(ev.cbutton.button, button))
        input_.QueueEvent(InputEvent::PadButtonChange(slot, button, ev.type == SDL_CONTROLLERBUTTONDOWN));
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const int slot = SlotOf(ev.caxis.which);
      GamepadAxis axis;
      if (slot >= 0 && FromSdlAxis(ev.caxis.axis, axis))
        input_.QueueEvent(InputEvent::PadAxisChange(slot, axis, AxisValue(axis, ev.caxis.value)));
      return;
    }
    default:
      return;
  }
}

}  // namespace kb
