/*
 * Translates gamepad buttons and axes to the lowercase names used in input files, and back. Both
 * directions share one table per enum, so a name that was written can be read again.
 */
#include "platform/input/GamepadControls.h"

#include <array>

namespace kb {

namespace {
// Entries stand in enum order because the index is the enum value: "back" at index 4 is
// GamepadButton::Back.
constexpr std::array<std::string_view, kGamepadButtonCount> kButtonNames = {
    "south", "east", "west", "north", "back", "guide", "start", "leftstick", "rightstick",
    "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
constexpr std::array<std::string_view, kGamepadAxisCount> kAxisNames = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
}  // namespace

std::string_view GamepadButtonName(GamepadButton button) {
  const auto i = static_cast<size_t>(button);
  // Count and anything beyond it give "?", which ParseGamepadButton does not accept.
  return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("?");
}

std::optional<GamepadButton> ParseGamepadButton(std::string_view name) {
  for (size_t i = 0; i < kButtonNames.size(); ++i)
    if (kButtonNames[i] == name) return static_cast<GamepadButton>(i);
  return std::nullopt;
}

std::string_view GamepadAxisName(GamepadAxis axis) {
  const auto i = static_cast<size_t>(axis);
  return i < kAxisNames.size() ? kAxisNames[i] : std::string_view("?");
}

std::optional<GamepadAxis> ParseGamepadAxis(std::string_view name) {
  for (size_t i = 0; i < kAxisNames.size(); ++i)
    if (kAxisNames[i] == name) return static_cast<GamepadAxis>(i);
  return std::nullopt;
}

}  // namespace kb
