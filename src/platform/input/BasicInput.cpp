/*
 * Turns the state of keys and gamepads into named axes and buttons, looked up by index. The two
 * tables say which controls feed each name, and a position in a table is also the position in the
 * kept state. A button is a set of bits, updated at each device change and trimmed at the start of
 * a frame. An axis is computed from the devices when asked, except for its smoothed key part,
 * which Smooth carries from frame to frame.
 */
#include "platform/input/BasicInput.h"

#include <cmath>

namespace kb {

namespace {
constexpr float kSensitivity = 3.0f;  // units per second toward a held key's value
constexpr float kGravity = 3.0f;      // units per second back to 0 once released

struct AxisKeys {
  std::string_view name;
  KeyCode negative[2];
  KeyCode positive[2];
  GamepadAxis stick;
  GamepadButton dpadNegative, dpadPositive;
};
constexpr AxisKeys kAxisTable[] = {
    {"Horizontal", {KeyCode::A, KeyCode::LeftArrow}, {KeyCode::D, KeyCode::RightArrow}, GamepadAxis::LeftX,
     GamepadButton::DpadLeft, GamepadButton::DpadRight},
    {"Vertical", {KeyCode::S, KeyCode::DownArrow}, {KeyCode::W, KeyCode::UpArrow}, GamepadAxis::LeftY,
     GamepadButton::DpadDown, GamepadButton::DpadUp},
};

struct ButtonKeys {
  std::string_view name;
  KeyCode key;
  GamepadButton pad;
};
constexpr ButtonKeys kButtonTable[] = {{"Jump", KeyCode::Space, GamepadButton::South}};
}  // namespace

int BasicInput::AxisIndex(std::string_view name) {
  for (int i = 0; i < kAxes; ++i)
    if (kAxisTable[i].name == name) return i;
  return -1;
}

int BasicInput::ButtonIndex(std::string_view name) {
  for (int i = 0; i < kButtons; ++i)
    if (kButtonTable[i].name == name) return i;
  return -1;
}

void BasicInput::BeginFrame() {
  // Only the held bit survives, so a button kept down reports going down in one frame only.
  for (auto& b : buttons_) b &= kHeld;
}

void BasicInput::AfterChange(const InputDevices& devices) {
  for (int i = 0; i < kButtons; ++i) {
    const bool held = devices.KeyHeld(kButtonTable[i].key) || devices.PadButton(kButtonTable[i].pad) > 0.0f;
    std::uint8_t& b = buttons_[static_cast<size_t>(i)];
    // Edges are added to the bits already there: a press and a release between two BeginFrame
    // calls go 0, 1|2 = 3, 2|4 = 6, so both stay visible.
    if (held && !(b & kHeld)) b = static_cast<std::uint8_t>(b | kHeld | kWentDown);
    else if (!held && (b & kHeld)) b = static_cast<std::uint8_t>((b & ~kHeld) | kWentUp);
  }
}

float BasicInput::KeyPart(int axis, const InputDevices& d) {
  const AxisKeys& a = kAxisTable[axis];
  const bool neg = d.KeyHeld(a.negative[0]) || d.KeyHeld(a.negative[1]);
  const bool pos = d.KeyHeld(a.positive[0]) || d.KeyHeld(a.positive[1]);
  // Opposite keys held together cancel to 0.
  return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

float BasicInput::PadPart(int axis, const InputDevices& d) {
  const AxisKeys& a = kAxisTable[axis];
  const float stick = d.PadAxis(a.stick);
  const float dpad = d.PadButton(a.dpadPositive) - d.PadButton(a.dpadNegative);
  return std::fabs(dpad) > std::fabs(stick) ? dpad : stick;
}

float BasicInput::AxisRaw(int axis, const InputDevices& d) const {
  const float keys = KeyPart(axis, d);
  const float pad = PadPart(axis, d);
  return std::fabs(pad) > std::fabs(keys) ? pad : keys;
}

float BasicInput::Axis(int axis, const InputDevices& d) const {
  const float keys = smoothed_[static_cast<size_t>(axis)];
  const float pad = PadPart(axis, d);
  return std::fabs(pad) > std::fabs(keys) ? pad : keys;
}

void BasicInput::Smooth(const InputDevices& d, float dt) {
  for (int i = 0; i < kAxes; ++i) {
    float& v = smoothed_[static_cast<size_t>(i)];
    const float target = KeyPart(i, d);
    // With v at 0.5, the opposite key held and dt 0.1, v becomes 0 and then -0.3; without the snap
    // it would only reach 0.2.
    if (target != 0.0f && v * target < 0.0f) v = 0.0f;  // reversing snaps through zero
    v = MoveTowards(v, target, (target != 0.0f ? kSensitivity : kGravity) * dt);
  }
}

}  // namespace kb
