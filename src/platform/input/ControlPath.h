#pragma once
// Control paths name the controls an input action binds to: "<Keyboard>/w",
// "<Gamepad>/dpad/up", "<Gamepad>/leftStick", "<Mouse>/position",
// "<Touchscreen>/touch*/press", "*/{Submit}". A path resolves once to control
// references, which are then read from the device state every update.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputDevices.h"

namespace kb {

/// What kind of value a control (or an action) carries.
enum class InputControlType : std::uint8_t { Button, Axis, Vector2, Vector3, Quaternion };

/// The device families a path can name.
enum class InputDeviceKind : std::uint8_t { Keyboard, Mouse, Gamepad, Touchscreen, Pen, Joystick, XRController };

/// The device family named by a layout ("<Gamepad>", "Gamepad"); false if unknown.
bool ParseDeviceKind(std::string_view layout, InputDeviceKind& kind);
std::string_view DeviceKindName(InputDeviceKind kind);

/// A value read from a control or an action: x for buttons and axes, x and y for 2D
/// vectors, x y z (and w for rotations) beyond.
struct InputValue {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  /// Exact comparison (a change is any difference).
  bool operator==(const InputValue&) const = default;
  /// How far the control is pushed: |x| for a button or axis, the length otherwise.
  float Magnitude() const;
};

/// One resolved control.
struct ControlRef {
  /// Where the value comes from.
  enum class Source : std::uint8_t {
    Key, PadButton, PadAxis, PadStick, PadStickDirection, PadDpad,
    MousePosition, MouseButton, MouseScroll, TouchPosition, TouchPress,
    Absent,  ///< a control of a device this platform never has (pen, XR): always zero
  };
  Source source = Source::Absent;
  InputDeviceKind device = InputDeviceKind::Keyboard;  ///< the family it belongs to (for device filters)
  InputControlType type = InputControlType::Button;     ///< the kind of value it gives
  int index = 0;  ///< key code, button, axis, stick (1 left, 0 right), mouse button
  int part = 0;   ///< stick direction: 0 up, 1 down, 2 left, 3 right

  /// Reads the control's current value.
  InputValue Read(const InputDevices& devices) const;
};

/// Resolves a path to its controls. Returns false with `error` ("unknown control
/// 'jumpp' on <Keyboard>") for a path that names nothing.
bool ResolveControlPath(std::string_view path, std::vector<ControlRef>& controls, std::string& error);

}  // namespace kb
