#pragma once
// The state of every input device, kept apart from where the changes come from: keys,
// gamepads (real ones and the on-screen virtual pad), the mouse, every finger on a touch
// screen, and what went down or up during the current frame.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"

namespace kb {

/// Highest number of gamepads tracked at once (slots 0..kMaxGamepads-1).
inline constexpr int kMaxGamepads = 16;
/// Pointer id of the mouse in the pointer list; fingers have ids >= 0.
inline constexpr int kMousePointerId = -1;

/// One gamepad slot.
struct GamepadState {
  bool connected = false;
  std::string name;                                ///< as the pad reports it
  std::array<bool, kGamepadButtonCount> buttons{};  ///< by GamepadButton
  std::array<float, kGamepadAxisCount> axes{};  ///< raw, before the dead zone
};

/// A finger on the touch screen, or the mouse acting as one.
struct Pointer {
  int id = 0;             ///< finger id, or kMousePointerId
  Vec2 position;          ///< window pixels, origin top left, y down
  bool held = false;      ///< touching (mouse: left button held)
  bool wentDown = false;  ///< touched down during this frame
  bool wentUp = false;    ///< lifted during this frame (still listed for this frame)
};

/// Radial stick dead zone: lengths below `min` read 0, above `max` read 1, rescaled between.
struct StickDeadZone {
  float min = 0.2f;
  float max = 0.925f;
};

/// The device state. Fed only through Apply; every query is cheap and allocates nothing.
class InputDevices {
 public:
  /// Start of a frame: forgets what went down or up and the wheel steps of the last frame.
  void BeginFrame();
  /// Applies one change. Returns false (and changes nothing) for a change that does not
  /// fit the current state: a key that is already down, an unknown pad, a finger lifted
  /// that never touched.
  bool Apply(const InputEvent& event);

  // ---- keyboard ---------------------------------------------------------------------
  /// Held now, went down during this frame, went up during this frame.
  bool KeyHeld(KeyCode key) const { return keys_[Index(key)] & kHeld; }
  bool KeyWentDown(KeyCode key) const { return keys_[Index(key)] & kWentDown; }
  bool KeyWentUp(KeyCode key) const { return keys_[Index(key)] & kWentUp; }
  /// Every key held now (for releasing them when the window loses focus).
  std::vector<KeyCode> HeldKeys() const;

  // ---- gamepads ---------------------------------------------------------------------
  /// The pad in `slot` (0..kMaxGamepads-1).
  const GamepadState& Gamepad(int slot) const { return pads_[static_cast<size_t>(slot)]; }
  /// Number of pads plugged in (the virtual pad not counted).
  int ConnectedGamepadCount() const;
  /// 1 when any connected pad or the virtual pad holds the button.
  float PadButton(GamepadButton button) const;
  /// A button as the action bindings see it: PadButton, and for the d-pad directions
  /// also a left stick leaning that way (see stickDrivesDpad).
  float BoundPadButton(GamepadButton button) const;
  /// The d-pad as the action bindings see it, diagonals normalised.
  Vec2 BoundPadDpad() const;
  /// An axis after the dead zone, of the pad (or virtual pad) that pushes it furthest.
  /// Triggers are not dead-zoned.
  float PadAxis(GamepadAxis axis) const;
  /// A stick after the radial dead zone (+y up), of the pad pushing its stick furthest;
  /// the virtual pad's stick counts as a left stick.
  Vec2 PadStick(bool left) const;
  /// The d-pad as a vector, diagonals normalised.
  Vec2 PadDpad() const;
  /// Applied to every stick when it is read.
  StickDeadZone deadZone;
  /// For the action bindings, a pad's left stick leaning past half way also presses its
  /// d-pad directions (eight ways), so actions bound to the d-pad follow the stick too.
  /// The raw axes, buttons and menus read the pads as they are.
  bool stickDrivesDpad = true;

  // ---- virtual pad (on-screen controls) -------------------------------------------------
  /// The on-screen stick (strongest pointer), raw.
  Vec2 VirtualStick() const;
  /// True while a pointer holds the button (d-pad buttons: or the stick points that way).
  bool VirtualButton(GamepadButton button) const;

  // ---- mouse and touch ----------------------------------------------------------------
  /// Window pixels, origin top left.
  Vec2 MousePosition() const { return mousePosition_; }
  /// Buttons 0 left, 1 right, 2 middle; false for any other number.
  bool MouseButtonHeld(int button) const { return Valid(button) && (mouse_[button] & kHeld); }
  bool MouseButtonWentDown(int button) const { return Valid(button) && (mouse_[button] & kWentDown); }
  bool MouseButtonWentUp(int button) const { return Valid(button) && (mouse_[button] & kWentUp); }
  /// Wheel steps during this frame.
  Vec2 MouseWheel() const { return wheel_; }
  /// Fingers touching (or lifted this frame) and the mouse while its left button is held
  /// (or released this frame), in the order they went down.
  const std::vector<Pointer>& Pointers() const { return pointers_; }
  /// The first finger that touched while no other did (through the frame it lifts in);
  /// -2 when there is none.
  int PrimaryTouch() const { return primaryTouch_; }
  /// Number of fingers touching now.
  int TouchCount() const;
  /// The window's size in pixels (touch positions are scaled by it).
  Vec2 WindowSize() const { return windowSize_; }
  /// True when the pointer last used was a finger (the primary pointer is then that finger).
  bool TouchIsPrimaryPointer() const { return touchPrimary_; }

 private:
  static constexpr std::uint8_t kHeld = 1, kWentDown = 2, kWentUp = 4;
  static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
  static bool Valid(int button) { return button >= 0 && button < 3; }
  static void Press(std::uint8_t& state, bool down);
  Pointer* FindPointer(int id);
  void SetPointer(int id, Vec2 position, bool down, bool up);

  struct VirtualPointer {
    int pointer = 0;
    Vec2 stick;
    std::array<bool, kGamepadButtonCount> buttons{};
  };
  VirtualPointer& Virtual(int pointer);

  std::array<std::uint8_t, kKeyCodeCount> keys_{};
  std::array<GamepadState, kMaxGamepads> pads_{};
  std::vector<VirtualPointer> virtual_;
  std::array<std::uint8_t, 3> mouse_{};
  Vec2 mousePosition_;
  Vec2 wheel_;
  std::vector<Pointer> pointers_;
  int primaryTouch_ = -2;
  bool touchPrimary_ = false;
  Vec2 windowSize_{1280.0f, 720.0f};
};

}  // namespace kb
