#pragma once
// One change of an input device. Every change the game sees, from the window system, a
// recording or a test, is one of these, applied in order at the start of a frame.

#include <cstdint>
#include <string>

#include "platform/input/GamepadControls.h"
#include "platform/input/KeyCode.h"

namespace kb {

/// What changed.
enum class InputEventType : std::uint8_t {
  KeyDown,  ///< `key` went down
  KeyUp,
  PadConnect,       ///< `device`: pad slot; `name`: the pad's name
  PadDisconnect,    ///< the pad releases everything it held
  PadButtonDown,
  PadButtonUp,
  PadAxis,          ///< `axis`, value in `x`
  MouseMove,        ///< window pixels in `x`, `y` (origin top left, y down)
  MouseButtonDown,  ///< `device`: 0 left, 1 right, 2 middle
  MouseButtonUp,
  MouseWheel,       ///< `x`, `y`: wheel steps this frame (+y away from the player)
  TouchDown,        ///< `device`: finger id; `x`, `y`: position 0..1 of the window
  TouchMove,
  TouchUp,
  WindowSize,       ///< `x`, `y`: the window's size in pixels
  // Changes made by the on-screen controls. They follow from pointer input, which is
  // recorded, so they are never recorded themselves.
  VirtualButtonDown,  ///< `device`: the pointer holding it; `button`
  VirtualButtonUp,
  VirtualStick,       ///< `device`: the pointer; stick vector in `x`, `y` (+y up)
  VirtualRelease,     ///< the pointer lets go of every virtual control it held
};

/// True for the kinds written to recordings and read from input files.
constexpr bool IsRecordedEvent(InputEventType type) { return type < InputEventType::VirtualButtonDown; }

/// One change; which fields count depends on `type`.
struct InputEvent {
  InputEventType type = InputEventType::KeyDown;
  KeyCode key = KeyCode::None;                 ///< Key events
  GamepadButton button = GamepadButton::South;  ///< pad and virtual button events
  GamepadAxis axis = GamepadAxis::LeftX;       ///< PadAxis
  /// Pad slot, mouse button, finger id or pointer id, by type.
  int device = 0;
  float x = 0.0f;
  float y = 0.0f;
  /// Pad name (PadConnect only).
  std::string name;

  /// A key going down or up.
  static InputEvent Key(KeyCode key, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key;
    return e;
  }
  /// A pad button going down or up.
  static InputEvent PadButtonChange(int pad, GamepadButton button, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::PadButtonDown : InputEventType::PadButtonUp;
    e.device = pad;
    e.button = button;
    return e;
  }
  /// A pad axis moving to `value`.
  static InputEvent PadAxisChange(int pad, GamepadAxis axis, float value) {
    InputEvent e;
    e.type = InputEventType::PadAxis;
    e.device = pad;
    e.axis = axis;
    e.x = value;
    return e;
  }
  /// Any other kind, from its device number and values.
  static InputEvent Of(InputEventType type, int device = 0, float x = 0.0f, float y = 0.0f) {
    InputEvent e;
    e.type = type;
    e.device = device;
    e.x = x;
    e.y = y;
    return e;
  }
};

}  // namespace kb
