#pragma once
// The on-screen controls of a phone: the root of the touch stick and touch buttons.
// They are shown by default on a touch screen (from the first touch on, or from the start
// on a phone) and hidden on a desktop, where a mouse can still use them when shown.
// Hiding them hides and releases only the touch stick and touch buttons below; ordinary
// buttons there (pause, stealth) stay, so screens that look them up by name still work.
//
//   {"type": "TouchControls", "visibility": "Auto"}      // or "Always", "Never"

#include "platform/core/Component.h"

namespace kb {

enum class TouchVisibility { Auto, Always, Never };

class TouchControls : public Component {
 public:
  TouchVisibility visibility = TouchVisibility::Auto;

  /// Shows or hides the controls from now on (a settings switch calls this).
  void SetShown(bool shown) { visibility = shown ? TouchVisibility::Always : TouchVisibility::Never; }
  void Show() { SetShown(true); }
  void Hide() { SetShown(false); }
  /// True when the controls are drawn and take pointers; `touchSeen` tells whether this
  /// device has been used by touch.
  bool IsShown(bool touchSeen) const {
    return visibility == TouchVisibility::Always || (visibility == TouchVisibility::Auto && touchSeen);
  }
};

}  // namespace kb
