/*
 * Turns textual control paths into ControlRef records once, so that reading a control later is a
 * switch on its source with no text compared. ResolveControlPath splits a path at its first slash,
 * finds the device, and hands the rest to the resolver of that device, or to ResolveUsage when it
 * is in braces. The resolvers append to the caller's list and return false for a name they don't
 * know. ControlRef::Read then fetches the current value from the devices, using the index and part
 * that the resolver stored.
 */
#include "platform/input/ControlPath.h"

#include <array>
#include <cmath>
#include <utility>

namespace kb {

namespace {

using Source = ControlRef::Source;

// Names are stored without angle brackets and matched with case. The table serves both directions,
// ParseDeviceKind and DeviceKindName, so a new device kind needs one entry here.
constexpr std::array<std::pair<std::string_view, InputDeviceKind>, 7> kDevices = {{
    {"Keyboard", InputDeviceKind::Keyboard},
    {"Mouse", InputDeviceKind::Mouse},
    {"Gamepad", InputDeviceKind::Gamepad},
    {"Touchscreen", InputDeviceKind::Touchscreen},
    {"Pen", InputDeviceKind::Pen},
    {"Joystick", InputDeviceKind::Joystick},
    {"XRController", InputDeviceKind::XRController},
}};

// What `index` and `part` mean depends on `source`: a key, button or axis number, or, for sticks,
// index 1 for the left and 0 for the right. Read must decode them the same way the resolvers fill
// them in.
ControlRef Make(Source source, InputDeviceKind device, InputControlType type, int index = 0, int part = 0) {
  ControlRef c;
  c.source = source;
  c.device = device;
  c.type = type;
  c.index = index;
  c.part = part;
  return c;
}

// The numbers are relied on elsewhere: ResolveGamepad adds them to DpadUp, so the d-pad buttons
// must follow each other as up, down, left, right, and Read uses them to pick from its array of
// stick directions.
int DirectionIndex(std::string_view d) {
  if (d == "up") return 0;
  if (d == "down") return 1;
  if (d == "left") return 2;
  if (d == "right") return 3;
  return -1;
}

bool ResolveGamepad(std::string_view control, std::vector<ControlRef>& out) {
  constexpr auto G = InputDeviceKind::Gamepad;
  struct Named {
    std::string_view name;
    GamepadButton button;
  };
  static constexpr std::array<Named, 10> kButtons = {{
      {"buttonSouth", GamepadButton::South}, {"buttonEast", GamepadButton::East},
      {"buttonWest", GamepadButton::West}, {"buttonNorth", GamepadButton::North},
      {"start", GamepadButton::Start}, {"select", GamepadButton::Back},
      {"leftShoulder", GamepadButton::LeftShoulder}, {"rightShoulder", GamepadButton::RightShoulder},
      {"leftStickPress", GamepadButton::LeftStick}, {"rightStickPress", GamepadButton::RightStick},
  }};
  // This exact match has to come before the stick prefixes below: "leftStickPress" also starts
  // with "leftStick", and there its rest "Press" would be refused.
  for (const Named& n : kButtons) {
    if (n.name == control) {
      out.push_back(Make(Source::PadButton, G, InputControlType::Button, static_cast<int>(n.button)));
      return true;
    }
  }
  if (control == "leftTrigger" || control == "rightTrigger") {
    const auto axis = control == "leftTrigger" ? GamepadAxis::LeftTrigger : GamepadAxis::RightTrigger;
    out.push_back(Make(Source::PadAxis, G, InputControlType::Axis, static_cast<int>(axis)));
    return true;
  }
  if (control == "dpad") {
    out.push_back(Make(Source::PadDpad, G, InputControlType::Vector2));
    return true;
  }
  if (control.starts_with("dpad/")) {
    const int d = DirectionIndex(control.substr(5));
    if (d < 0) return false;
    // For "dpad/left" d is 2, which gives the button two after DpadUp.
    out.push_back(Make(Source::PadButton, G, InputControlType::Button, static_cast<int>(GamepadButton::DpadUp) + d));
    return true;
  }
  for (const bool left : {true, false}) {
    const std::string_view stick = left ? "leftStick" : "rightStick";
    // A name that starts with neither stick falls out of the loop and is refused; once a stick
    // matches, its rest decides the result.
    if (!control.starts_with(stick)) continue;
    const std::string_view rest = control.substr(stick.size());
    if (rest.empty()) {
      out.push_back(Make(Source::PadStick, G, InputControlType::Vector2, left ? 1 : 0));
      return true;
    }
    // A single axis keeps its sign and is read as an Axis, whereas a direction such as
    // "leftStick/left" below becomes a Button that reads 0 when the stick points the other way.
    if (rest == "/x" || rest == "/y") {
      const GamepadAxis axis = left ? (rest == "/x" ? GamepadAxis::LeftX : GamepadAxis::LeftY)
                                    : (rest == "/x" ? GamepadAxis::RightX : GamepadAxis::RightY);
      out.push_back(Make(Source::PadAxis, G, InputControlType::Axis, static_cast<int>(axis)));
      return true;
    }
    if (!rest.starts_with("/")) return false;
    const int d = DirectionIndex(rest.substr(1));
    if (d < 0) return false;
    out.push_back(Make(Source::PadStickDirection, G, InputControlType::Button, left ? 1 : 0, d));
    return true;
  }
  return false;
}

bool ResolveMouse(std::string_view control, std::vector<ControlRef>& out) {
  constexpr auto M = InputDeviceKind::Mouse;
  if (control == "position") out.push_back(Make(Source::MousePosition, M, InputControlType::Vector2));
  else if (control == "scroll") out.push_back(Make(Source::MouseScroll, M, InputControlType::Vector2));
  else if (control == "leftButton") out.push_back(Make(Source::MouseButton, M, InputControlType::Button, 0));
  else if (control == "rightButton") out.push_back(Make(Source::MouseButton, M, InputControlType::Button, 1));
  else if (control == "middleButton") out.push_back(Make(Source::MouseButton, M, InputControlType::Button, 2));
  else return false;
  return true;
}

bool ResolveTouch(std::string_view control, std::vector<ControlRef>& out) {
  constexpr auto T = InputDeviceKind::Touchscreen;
  // Any finger ("touch*", "touch0" ...) and the primary one read the primary finger.
  for (std::string_view prefix : {"touch*/", "primaryTouch/", ""}) {
    // The empty prefix matches every name, so it comes last and takes the bare "position" and
    // "press". A rest that is unknown under one prefix goes on to the next.
    if (!control.starts_with(prefix)) continue;
    const std::string_view rest = control.substr(prefix.size());
    if (rest == "position") out.push_back(Make(Source::TouchPosition, T, InputControlType::Vector2));
    else if (rest == "press") out.push_back(Make(Source::TouchPress, T, InputControlType::Button));
    else continue;
    return true;
  }
  return false;
}

// Accepts the control names of pens, joysticks and XR controllers, so that paths naming them
// resolve with the right value type. Their source is Absent, for which Read asks no device.
bool ResolveAbsent(InputDeviceKind device, std::string_view control, std::vector<ControlRef>& out) {
  // Each branch below either sets the type or returns, so it is never read unset.
  InputControlType type;
  if (device == InputDeviceKind::Pen) {
    if (control == "position") type = InputControlType::Vector2;
    else if (control == "tip") type = InputControlType::Button;
    else return false;
  } else if (device == InputDeviceKind::Joystick) {
    if (control == "stick") type = InputControlType::Vector2;
    else if (control == "trigger" || (control.starts_with("stick/") && DirectionIndex(control.substr(6)) >= 0))
      type = InputControlType::Button;
    else return false;
  } else {
    if (control == "trigger") type = InputControlType::Axis;
    else if (control == "devicePosition") type = InputControlType::Vector3;
    else if (control == "deviceRotation") type = InputControlType::Quaternion;
    else return false;
  }
  out.push_back(Make(Source::Absent, device, type));
  return true;
}

// Controls that carry a usage: what confirms and what backs out, on each device.
bool ResolveUsage(bool anyDevice, InputDeviceKind device, std::string_view usage, std::vector<ControlRef>& out) {
  const bool submit = usage == "Submit";
  if (!submit && usage != "Cancel") return false;
  if (anyDevice || device == InputDeviceKind::Keyboard) {
    if (submit) {
      out.push_back(Make(Source::Key, InputDeviceKind::Keyboard, InputControlType::Button, static_cast<int>(KeyCode::Enter)));
      out.push_back(Make(Source::Key, InputDeviceKind::Keyboard, InputControlType::Button,
                         static_cast<int>(KeyCode::NumpadEnter)));
    } else {
      out.push_back(Make(Source::Key, InputDeviceKind::Keyboard, InputControlType::Button, static_cast<int>(KeyCode::Escape)));
    }
  }
  if (anyDevice || device == InputDeviceKind::Gamepad) {
    const GamepadButton b = submit ? GamepadButton::South : GamepadButton::East;
    out.push_back(Make(Source::PadButton, InputDeviceKind::Gamepad, InputControlType::Button, static_cast<int>(b)));
  }
  // A known usage counts as resolved even on a device that has no control for it, such as the
  // mouse; the list then stays as it was.
  return true;
}

}  // namespace

bool ParseDeviceKind(std::string_view layout, InputDeviceKind& kind) {
  // Brackets are optional: "<Gamepad>" has 9 characters and is cut to the 7 between them. The size
  // test also keeps front() and back() off an empty view. `kind` is left alone when no name
  // matches.
  if (layout.size() >= 2 && layout.front() == '<' && layout.back() == '>') layout = layout.substr(1, layout.size() - 2);
  for (const auto& [name, k] : kDevices) {
    if (name == layout) {
      kind = k;
      return true;
    }
  }
  return false;
}

std::string_view DeviceKindName(InputDeviceKind kind) {
  for (const auto& [name, k] : kDevices)
    if (k == kind) return name;
  return "?";
}

// Length over all four parts, so for a control that fills only x it is the absolute value of x.
float InputValue::Magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }

// Appends to `out` and never clears it, so several paths can be gathered in one list. On failure
// the list is as before and `error` quotes the whole path.
bool ResolveControlPath(std::string_view path, std::vector<ControlRef>& out, std::string& error) {
  // Only the first slash splits: "<Gamepad>/leftStick/x" gives "<Gamepad>" and "leftStick/x". A
  // path that ends at that slash has no control and is refused.
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos || slash + 1 >= path.size()) {
    error = "control path '" + std::string(path) + "' must be '<Device>/control'";
    return false;
  }
  const std::string_view layout = path.substr(0, slash);
  const std::string_view control = path.substr(slash + 1);
  const bool anyDevice = layout == "*";
  // Keyboard is only a starting value; with "*" it stays, but ResolveUsage then looks at anyDevice
  // first.
  InputDeviceKind device = InputDeviceKind::Keyboard;
  if (!anyDevice && !ParseDeviceKind(layout, device)) {
    error = "unknown device '" + std::string(layout) + "' in control path '" + std::string(path) + "'";
    return false;
  }
  const size_t before = out.size();
  bool ok = false;
  // The size test leaves "{}" to the branches below, since it holds no usage name.
  if (control.size() > 2 && control.front() == '{' && control.back() == '}') {
    ok = ResolveUsage(anyDevice, device, control.substr(1, control.size() - 2), out);
  } else if (anyDevice) {
    // "*" is accepted with a usage only, as a plain control name belongs to one device.
    ok = false;
  } else {
    switch (device) {
      case InputDeviceKind::Keyboard: {
        const auto key = ParseKeyCode(control);
        // A text that parses to KeyCode::None is refused too, since it names no key to read.
        ok = key && *key != KeyCode::None;
        if (ok) out.push_back(Make(Source::Key, device, InputControlType::Button, static_cast<int>(*key)));
        break;
      }
      case InputDeviceKind::Gamepad: ok = ResolveGamepad(control, out); break;
      case InputDeviceKind::Mouse: ok = ResolveMouse(control, out); break;
      case InputDeviceKind::Touchscreen: ok = ResolveTouch(control, out); break;
      default: ok = ResolveAbsent(device, control, out); break;
    }
  }
  if (!ok) {
    out.resize(before);
    error = "unknown control '" + std::string(control) + "' on " + std::string(layout) + " in control path '" +
            std::string(path) + "'";
  }
  return ok;
}

// Fills in only the parts its source has: x for buttons and axes, x and y for sticks, positions
// and scrolling. The other parts keep what a new InputValue holds.
InputValue ControlRef::Read(const InputDevices& d) const {
  InputValue v;
  switch (source) {
    case Source::Key: v.x = d.KeyHeld(static_cast<KeyCode>(index)) ? 1.0f : 0.0f; break;
    case Source::PadButton: v.x = d.BoundPadButton(static_cast<GamepadButton>(index)); break;
    case Source::PadAxis: v.x = d.PadAxis(static_cast<GamepadAxis>(index)); break;
    case Source::PadStick: {
      const Vec2 s = d.PadStick(index == 1);
      v.x = s.x;
      v.y = s.y;
      break;
    }
    case Source::PadStickDirection: {
      const Vec2 s = d.PadStick(index == 1);
      // Ordered as DirectionIndex numbers them: up, down, left, right. With the stick at (-0.6,
      // 0.2), part 2 gives 0.6, while part 3 gives -0.6, which the next line raises to 0.
      const float values[4] = {s.y, -s.y, -s.x, s.x};
      v.x = values[part] > 0.0f ? values[part] : 0.0f;
      break;
    }
    case Source::PadDpad: {
      const Vec2 s = d.BoundPadDpad();
      v.x = s.x;
      v.y = s.y;
      break;
    }
    case Source::MousePosition:
      v.x = d.MousePosition().x;
      v.y = d.MousePosition().y;
      break;
    case Source::MouseButton: v.x = d.MouseButtonHeld(index) ? 1.0f : 0.0f; break;
    case Source::MouseScroll:
      v.x = d.MouseWheel().x;
      v.y = d.MouseWheel().y;
      break;
    case Source::TouchPosition:
    case Source::TouchPress:
      for (const Pointer& p : d.Pointers()) {
        // When no pointer has the primary finger's id, nothing is assigned and the value stays as
        // it started.
        if (p.id != d.PrimaryTouch()) continue;
        if (source == Source::TouchPress) v.x = p.held ? 1.0f : 0.0f;
        else v = InputValue{p.position.x, p.position.y, 0.0f, 0.0f};
      }
      break;
    case Source::Absent:
      break;
  }
  return v;
}

}  // namespace kb
