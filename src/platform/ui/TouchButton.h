#pragma once
// An on-screen button that holds a gamepad button of the virtual pad while a finger (or
// the mouse) presses it, so it drives the same actions as a real gamepad:
//
//   {"type": "TouchButton", "button": "west"}     // attack; "south" jump, "north" throw
//
// Every finger is its own pointer: the button stays held until the last finger on it
// lifts, whatever the other fingers do. Its Image is drawn with `pressedColor` and
// `pressedScale` while held.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/GamepadControls.h"

namespace kb {

/// A gamepad button as scene data names it ("south", "west", ...).
struct GamepadButtonField {
  GamepadButton value = GamepadButton::South;
};

class TouchButton : public Component {
 public:
  GamepadButtonField button;
  Color pressedColor{0.7f, 0.7f, 0.7f, 1.0f};
  /// Size of the drawn image while held, relative to its rectangle.
  float pressedScale = 0.92f;

  /// True while some pointer holds the button.
  bool IsHeld() const { return holders_ > 0; }

  /// Platform-internal: the UI service counts the pointers holding it.
  void AddHolder() { ++holders_; }
  void RemoveHolder() {
    if (holders_ > 0) --holders_;
  }

 private:
  int holders_ = 0;
};

}  // namespace kb
