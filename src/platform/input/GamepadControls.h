#pragma once
// The controls of a gamepad, named by position (south is the bottom face button: A on
// one maker's pads, cross on another's) so bindings work on every pad SDL knows.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kb {

/// A gamepad button. The names in input files are those of GamepadButtonName.
enum class GamepadButton : std::uint8_t {
  South, East, West, North,
  Back, Guide, Start,
  LeftStick, RightStick,        ///< the sticks pressed in
  LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

/// A gamepad axis. Sticks run -1..1 with +y up; triggers 0..1.
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

/// "south", "east", "west", "north", "back", "guide", "start", "leftstick", "rightstick",
/// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
std::string_view GamepadButtonName(GamepadButton button);
/// The button with this name (as GamepadButtonName gives it); nullopt if unknown.
std::optional<GamepadButton> ParseGamepadButton(std::string_view name);
/// "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
std::string_view GamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> ParseGamepadAxis(std::string_view name);

}  // namespace kb
