#pragma once
// The on-screen controls' gamepad. On a touch screen (or with the mouse on desktop) the
// stick or arrows and the attack, jump and throw buttons drawn over the play view call
// this, and the game reads them exactly like a real gamepad: bindings to
// "<Gamepad>/buttonSouth", "<Gamepad>/dpad/..." and "<Gamepad>/leftStick" all see them.
//
// Every pointer (finger id, or kMousePointerId for the mouse) holds its own controls, so
// one finger can steer while another presses jump; a button stays down while any pointer
// holds it. The stick also works the d-pad in eight directions once pushed past half way.
// Changes take effect at the next input update, like every device change.

#include "platform/core/Math.h"
#include "platform/input/GamepadControls.h"

namespace kb {

class InputSystem;

class VirtualPad {
 public:
  explicit VirtualPad(InputSystem& input) : input_(input) {}

  /// Sets the stick held by `pointer` (+y up; longer than 1 is shortened to 1).
  void SetStick(int pointer, Vec2 value);
  /// Presses or releases a button for `pointer`.
  void Press(int pointer, GamepadButton button);
  void Release(int pointer, GamepadButton button);
  /// The pointer let go: everything it held is released (call it when a finger lifts).
  void ReleasePointer(int pointer);

 private:
  InputSystem& input_;
};

}  // namespace kb
