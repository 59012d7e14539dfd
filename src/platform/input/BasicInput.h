#pragma once
// Named axes and buttons for game code that reads devices directly, without actions:
//
//   "Horizontal"  a/d, left/right arrows; gamepad left stick x and d-pad left/right
//   "Vertical"    s/w, down/up arrows;   gamepad left stick y and d-pad down/up (+1 up)
//   "Jump"        space; gamepad south button
//
// Gamepads include the on-screen virtual pad. The raw value of an axis is -1, 0 or 1 from
// keys, the dead-zoned stick from a pad, whichever is pushed further. The smoothed value
// moves keys toward their target at 3 units a second (snapping to 0 on reversal) and
// follows the stick as it is.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/input/InputDevices.h"

namespace kb {

/// The state of the named axes and buttons, kept by the input service.
class BasicInput {
 public:
  /// Start of a frame: forgets what went down or up during the last one.
  void BeginFrame();
  /// After every device change (so a press and release within one frame both count).
  void AfterChange(const InputDevices& devices);
  /// End of the input update: moves the smoothed axes by `dt` real seconds.
  void Smooth(const InputDevices& devices, float dt);

  /// Index of a named axis or button, or -1.
  static int AxisIndex(std::string_view name);
  static int ButtonIndex(std::string_view name);

  /// An axis by index: raw, or with the keys smoothed.
  float AxisRaw(int axis, const InputDevices& devices) const;
  float Axis(int axis, const InputDevices& devices) const;
  /// A button by index: held, went down this frame, went up this frame.
  bool ButtonHeld(int button) const { return (buttons_[static_cast<size_t>(button)] & kHeld) != 0; }
  bool ButtonWentDown(int button) const { return (buttons_[static_cast<size_t>(button)] & kWentDown) != 0; }
  bool ButtonWentUp(int button) const { return (buttons_[static_cast<size_t>(button)] & kWentUp) != 0; }

 private:
  static constexpr std::uint8_t kHeld = 1, kWentDown = 2, kWentUp = 4;
  static constexpr int kAxes = 2;
  static constexpr int kButtons = 1;
  static float KeyPart(int axis, const InputDevices& devices);
  static float PadPart(int axis, const InputDevices& devices);

  std::array<std::uint8_t, kButtons> buttons_{};
  std::array<float, kAxes> smoothed_{};
};

}  // namespace kb
