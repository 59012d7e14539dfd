#pragma once
// A panel of a menu or screen (the settings window, the pause screen): where keyboard
// and gamepad focus starts when the panel opens, whether it keeps the focus to itself
// while it is open, and what the cancel key (Escape, gamepad east) does there.
//
//   {"type": "UiPanel", "defaultFocus": "Canvas/Settings/Music", "modal": true,
//               "onCancel": [{"entity": "Canvas/Settings", "component": "SettingsManager",
//                             "op": "CloseWindowPanel"}]}
//
// Panels open and close by activating their entities. While a modal panel is active,
// focus moves only between its own widgets; when it closes, focus returns to the widget
// that had it before.

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"

namespace kb {

class UiPanel : public Component {
 public:
  /// The widget focused first when the panel opens; else its first usable widget.
  Ref<Entity> defaultFocus;
  bool modal = true;
  EventHook onCancel;

  /// Runs `onCancel` (what the cancel key does while this panel is the one in front).
  void Cancel() { onCancel.Invoke(); }
};

}  // namespace kb
