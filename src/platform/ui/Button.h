#pragma once
// A button. A click (a pointer pressed and released on it, or Enter/Space/gamepad south
// while it has focus) first runs `onClick` from scene data, then the listeners added
// from code, in the order they were added:
//
//   {"type": "Button", "onClick": [{"entity": "Menu", "component": "MainMenuController",
//                           "op": "ShowSettings"}]}
//
//   button->OnClick().RemoveListener(this);              // connect once, however often
//   button->OnClick().AddListener(this, [this] { ToggleStealth(); });
//
// A button that is not interactable ignores clicks and is drawn greyed.

#include "platform/core/EventHook.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kb {

class Button : public Selectable {
 public:
  EventHook onClick;

  /// The click listeners added from code.
  UiEvent<>& OnClick() { return clicked_; }
  /// Clicks the button as the player would: nothing happens unless it is usable
  /// (interactable, enabled and active).
  void Click();

  void OnPointerUp(bool inside) override;
  void OnSubmit() override { Click(); }

 private:
  UiEvent<> clicked_;
};

}  // namespace kb
