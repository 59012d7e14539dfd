/*
 * Folds input events, one at a time, into the present state of keys, pads, mouse, fingers and
 * on-screen controls, and answers queries from that state. A frame runs in a fixed order:
 * BeginFrame drops the went-down and went-up marks of the last frame, Apply takes the new events,
 * then the queries read the result. Pad axes are stored without the dead zone, which is applied on
 * reading, so a changed setting counts at once. The Bound queries build on the plain pad queries
 * and add the left stick as a d-pad.
 */
#include "platform/input/InputDevices.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {

// sin(22.5°): a stick direction further than this from an axis also counts along it,
// so the on-screen stick gives eight d-pad directions.
constexpr float kDiagonalSlope = 0.38268343f;
// The on-screen stick must be pushed this far before it presses the d-pad.
constexpr float kVirtualDpadThreshold = 0.5f;

// Shortens or stretches the vector but keeps its direction, so diagonals behave like straight
// pushes. With min 0.2 and max 0.925, a length of 0.5 becomes 0.3 / 0.725, about 0.41.
Vec2 ApplyDeadZone(Vec2 v, const StickDeadZone& zone) {
  const float len = v.Length();
  // The second test matters when min is 0 or less: a centred stick would otherwise divide by zero
  // below.
  if (len <= zone.min || len <= 0.0f) return {};
  const float range = zone.max - zone.min;
  // With min and max practically equal there is nothing to rescale over, so each length past min
  // reads as a full push.
  const float scaled = range > 1e-6f ? Clamp((len - zone.min) / range, 0.0f, 1.0f) : 1.0f;
  return v * (scaled / len);
}

// Opposite directions cancel to 0 before normalising. Up with right gives about (0.71, 0.71), so a
// diagonal is no longer than a straight push.
Vec2 DigitalVector(bool up, bool down, bool left, bool right) {
  const Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
  return v.Normalized();
}

}  // namespace

// The went-down and went-up bits add up within a frame: a key tapped between two BeginFrame calls
// ends up not held but with both bits set, so the tap is not lost.
void InputDevices::Press(std::uint8_t& state, bool down) {
  if (down) state = static_cast<std::uint8_t>(state | kHeld | kWentDown);
  else state = static_cast<std::uint8_t>((state & ~kHeld) | kWentUp);
}

void InputDevices::BeginFrame() {
  for (auto& k : keys_) k &= kHeld;
  for (auto& m : mouse_) m &= kHeld;
  wheel_ = {};
  // A lifted pointer is removed here, one frame after its release, so that readers get to see
  // wentUp.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.held; });
  // The primary finger stays primary through the frame it lifts in.
  if (primaryTouch_ >= 0 && !FindPointer(primaryTouch_)) primaryTouch_ = -2;
  for (Pointer& p : pointers_) p.wentDown = p.wentUp = false;
}

// Returns a copy, so the caller can feed key releases back through Apply while walking the list.
std::vector<KeyCode> InputDevices::HeldKeys() const {
  std::vector<KeyCode> held;
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (keys_[static_cast<size_t>(i)] & kHeld) held.push_back(static_cast<KeyCode>(i));
  return held;
}

// Passes over an entry lifted in this frame, so a finger id used again at once gets a new entry
// and the old one keeps its wentUp. The result points into pointers_ and is good only until that
// vector changes.
Pointer* InputDevices::FindPointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id && (p.held || !p.wentUp)) return &p;
  return nullptr;
}

void InputDevices::SetPointer(int id, Vec2 position, bool down, bool up) {
  Pointer* p = FindPointer(id);
  // Only a press creates an entry. A move or release without one falls through to the return
  // below.
  if (!p && down) {
    pointers_.push_back(Pointer{id, position, false, false, false});
    p = &pointers_.back();
  }
  if (!p) return;
  p->position = position;
  if (down) {
    p->held = true;
    p->wentDown = true;
  }
  if (up) {
    p->held = false;
    p->wentUp = true;
  }
}

// Finds or creates the entry for this pointer. The reference is into virtual_, so use it before
// another entry is added or removed.
InputDevices::VirtualPointer& InputDevices::Virtual(int pointer) {
  for (VirtualPointer& v : virtual_)
    if (v.pointer == pointer) return v;
  virtual_.push_back(VirtualPointer{pointer, {}, {}});
  return virtual_.back();
}

// Each case checks its input before it writes, because device, key, button and axis serve as array
// indexes and a NaN would spread into later sums and comparisons.
bool InputDevices::Apply(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::KeyDown:
    case InputEventType::KeyUp: {
      if (e.key == KeyCode::None || e.key >= KeyCode::Count) return false;
      std::uint8_t& k = keys_[Index(e.key)];
      const bool down = e.type == InputEventType::KeyDown;
      // A repeated key down is refused, so holding a key does not set the went-down bit again.
      if (((k & kHeld) != 0) == down) return false;
      Press(k, down);
      return true;
    }
    case InputEventType::PadConnect: {
      if (e.device < 0 || e.device >= kMaxGamepads) return false;
      GamepadState& pad = pads_[static_cast<size_t>(e.device)];
      // Starting from an empty state keeps buttons and axes of an earlier pad in this slot from
      // carrying over.
      pad = GamepadState{};
      pad.connected = true;
      pad.name = e.name;
      return true;
    }
    case InputEventType::PadDisconnect: {
      if (e.device < 0 || e.device >= kMaxGamepads || !pads_[static_cast<size_t>(e.device)].connected) return false;
      // Everything the pad held is let go with it.
      pads_[static_cast<size_t>(e.device)] = GamepadState{};
      return true;
    }
    case InputEventType::PadButtonDown:
    case InputEventType::PadButtonUp: {
      if (e.device < 0 || e.device >= kMaxGamepads || e.button >= GamepadButton::Count) return false;
      GamepadState& pad = pads_[static_cast<size_t>(e.device)];
      if (!pad.connected) return false;
      pad.buttons[static_cast<size_t>(e.button)] = e.type == InputEventType::PadButtonDown;
      return true;
    }
    case InputEventType::PadAxis: {
      if (e.device < 0 || e.device >= kMaxGamepads || e.axis >= GamepadAxis::Count || !std::isfinite(e.x))
        return false;
      GamepadState& pad = pads_[static_cast<size_t>(e.device)];
      if (!pad.connected) return false;
      const bool trigger = e.axis == GamepadAxis::LeftTrigger || e.axis == GamepadAxis::RightTrigger;
      // A trigger value of -0.3 is stored as 0, a stick value of -0.3 as it is.
      pad.axes[static_cast<size_t>(e.axis)] = Clamp(e.x, trigger ? 0.0f : -1.0f, 1.0f);
      return true;
    }
    case InputEventType::MouseMove:
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
      mousePosition_ = {e.x, e.y};
      touchPrimary_ = false;
      if (Pointer* p = FindPointer(kMousePointerId)) p->position = mousePosition_;
      return true;
    case InputEventType::MouseButtonDown:
    case InputEventType::MouseButtonUp: {
      if (!Valid(e.device)) return false;
      const bool down = e.type == InputEventType::MouseButtonDown;
      if (((mouse_[static_cast<size_t>(e.device)] & kHeld) != 0) == down) return false;
      Press(mouse_[static_cast<size_t>(e.device)], down);
      touchPrimary_ = false;
      // Only the left button acts as a finger; right and middle change just their own bits.
      if (e.device == 0) SetPointer(kMousePointerId, mousePosition_, down, !down);
      return true;
    }
    case InputEventType::MouseWheel:
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
      wheel_ += Vec2{e.x, e.y};
      return true;
    case InputEventType::TouchDown:
    case InputEventType::TouchMove:
    case InputEventType::TouchUp: {
      if (e.device < 0) return false;
      Pointer* p = FindPointer(e.device);
      const bool known = p && p->held;
      // A down needs a finger not yet touching, a move or up needs one that is.
      if (e.type == InputEventType::TouchDown ? known : !known) return false;
      Vec2 position = p ? p->position : Vec2{};
      // Coordinates that are negative or not finite mean the position is unknown: the finger keeps
      // its last one. Otherwise 0.5, 0.5 in a 1280 by 720 window becomes (640, 360).
      if (e.x >= 0.0f && e.y >= 0.0f && std::isfinite(e.x) && std::isfinite(e.y))
        position = {e.x * windowSize_.x, e.y * windowSize_.y};
      if (e.type == InputEventType::TouchDown) {
        // Must run before SetPointer, which would make the new finger count itself.
        if (TouchCount() == 0) primaryTouch_ = e.device;
        touchPrimary_ = true;
      }
      SetPointer(e.device, position, e.type == InputEventType::TouchDown, e.type == InputEventType::TouchUp);
      return true;
    }
    case InputEventType::WindowSize:
      // Written as a negated >= so that NaN is refused as well. Pointers already listed keep their
      // pixel positions.
      if (!(e.x >= 1.0f) || !(e.y >= 1.0f) || windowSize_ == Vec2{e.x, e.y}) return false;
      windowSize_ = {e.x, e.y};
      return true;
    case InputEventType::VirtualButtonDown:
    case InputEventType::VirtualButtonUp:
      if (e.button >= GamepadButton::Count) return false;
      Virtual(e.device).buttons[static_cast<size_t>(e.button)] = e.type == InputEventType::VirtualButtonDown;
      return true;
    case InputEventType::VirtualStick: {
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
      Vec2 v{e.x, e.y};
      // A vector of (3, 4) is cut to (0.6, 0.8); shorter ones keep their length.
      if (v.Length() > 1.0f) v = v.Normalized();
      Virtual(e.device).stick = v;
      return true;
    }
    case InputEventType::VirtualRelease:
      std::erase_if(virtual_, [&](const VirtualPointer& v) { return v.pointer == e.device; });
      return true;
  }
  return false;
}

int InputDevices::ConnectedGamepadCount() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const GamepadState& p) { return p.connected; }));
}

int InputDevices::TouchCount() const {
  int n = 0;
  for (const Pointer& p : pointers_) n += (p.id != kMousePointerId && p.held) ? 1 : 0;
  return n;
}

// On a tie the entry added first wins, and without any pointer the result is zero.
Vec2 InputDevices::VirtualStick() const {
  Vec2 best;
  for (const VirtualPointer& v : virtual_)
    if (v.stick.LengthSquared() > best.LengthSquared()) best = v.stick;
  return best;
}

namespace {
// Whether a stick leaning this way presses a d-pad direction, in eight directions.
bool StickPressesDpad(Vec2 stick, GamepadButton button) {
  const float len = stick.Length();
  if (len < kVirtualDpadThreshold) return false;
  const Vec2 d = stick / len;
  switch (button) {
    case GamepadButton::DpadUp: return d.y > kDiagonalSlope;
    case GamepadButton::DpadDown: return d.y < -kDiagonalSlope;
    case GamepadButton::DpadLeft: return d.x < -kDiagonalSlope;
    case GamepadButton::DpadRight: return d.x > kDiagonalSlope;
    default: return false;
  }
}
// Relies on the four d-pad values standing together in the enum, DpadUp first and DpadRight last.
bool IsDpad(GamepadButton button) { return button >= GamepadButton::DpadUp && button <= GamepadButton::DpadRight; }
}  // namespace

// The button indexes an array without a check, so it must be below Count; PadButton tests that
// first.
bool InputDevices::VirtualButton(GamepadButton button) const {
  for (const VirtualPointer& v : virtual_)
    if (v.buttons[static_cast<size_t>(button)]) return true;
  // The on-screen stick also works the d-pad.
  return IsDpad(button) && StickPressesDpad(VirtualStick(), button);
}

float InputDevices::PadButton(GamepadButton button) const {
  if (button >= GamepadButton::Count) return 0.0f;
  for (const GamepadState& p : pads_)
    if (p.connected && p.buttons[static_cast<size_t>(button)]) return 1.0f;
  return VirtualButton(button) ? 1.0f : 0.0f;
}

float InputDevices::BoundPadButton(GamepadButton button) const {
  if (PadButton(button) > 0.0f) return 1.0f;
  // Turning stickDrivesDpad off affects real pads only. The on-screen stick has already been
  // counted through PadButton.
  if (!IsDpad(button) || !stickDrivesDpad) return 0.0f;
  // Players steer with the left stick as much as with the d-pad: a stick leaning past
  // half way works the d-pad too, so every action bound to the d-pad follows it.
  const auto ax = static_cast<size_t>(GamepadAxis::LeftX), ay = static_cast<size_t>(GamepadAxis::LeftY);
  // The half-way test sees the rescaled length: with the default dead zone the raw stick must
  // reach 0.2 + 0.5 * 0.725, about 0.56.
  for (const GamepadState& p : pads_)
    if (p.connected && StickPressesDpad(ApplyDeadZone({p.axes[ax], p.axes[ay]}, deadZone), button)) return 1.0f;
  return 0.0f;
}

Vec2 InputDevices::BoundPadDpad() const {
  return DigitalVector(BoundPadButton(GamepadButton::DpadUp) > 0.0f, BoundPadButton(GamepadButton::DpadDown) > 0.0f,
                       BoundPadButton(GamepadButton::DpadLeft) > 0.0f, BoundPadButton(GamepadButton::DpadRight) > 0.0f);
}

// Stick axes go through PadStick because the dead zone needs both parts; x and y read this way
// come from the same pad.
float InputDevices::PadAxis(GamepadAxis axis) const {
  switch (axis) {
    case GamepadAxis::LeftX: return PadStick(true).x;
    case GamepadAxis::LeftY: return PadStick(true).y;
    case GamepadAxis::RightX: return PadStick(false).x;
    case GamepadAxis::RightY: return PadStick(false).y;
    default: break;
  }
  float best = 0.0f;
  for (const GamepadState& p : pads_)
    if (p.connected) best = std::max(best, p.axes[static_cast<size_t>(axis)]);
  return best;
}

// Compares whole sticks after the dead zone and takes one entire, never x from one pad and y from
// another.
Vec2 InputDevices::PadStick(bool left) const {
  const auto ax = static_cast<size_t>(left ? GamepadAxis::LeftX : GamepadAxis::RightX);
  const auto ay = static_cast<size_t>(left ? GamepadAxis::LeftY : GamepadAxis::RightY);
  Vec2 best;
  for (const GamepadState& p : pads_) {
    if (!p.connected) continue;
    const Vec2 v = ApplyDeadZone({p.axes[ax], p.axes[ay]}, deadZone);
    if (v.LengthSquared() > best.LengthSquared()) best = v;
  }
  if (left) {
    const Vec2 v = ApplyDeadZone(VirtualStick(), deadZone);
    if (v.LengthSquared() > best.LengthSquared()) best = v;
  }
  return best;
}

Vec2 InputDevices::PadDpad() const {
  return DigitalVector(PadButton(GamepadButton::DpadUp) > 0.0f, PadButton(GamepadButton::DpadDown) > 0.0f,
                       PadButton(GamepadButton::DpadLeft) > 0.0f, PadButton(GamepadButton::DpadRight) > 0.0f);
}

}  // namespace kb
