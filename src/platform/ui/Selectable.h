#pragma once
// The base of every widget the player operates (buttons, sliders, toggles): the
// interactable flag, the looks of its states and the hooks through which the UI service
// hands it pointer and keyboard/gamepad input.
//
//   "interactable": false, "targetGraphic": "Menu/Play",
//   "pressedSprite": "sprites/ui.json#button_pressed", "disabledColor": [0.5, 0.5, 0.5, 0.8]
//
// The state look goes onto `targetGraphic` (the widget's own Image when unset): the
// state's sprite, if one is given, replaces the image's sprite and the state's colour
// multiplies its colour. A widget that is not interactable also greys everything drawn
// below it (its label), so the player sees it cannot be used. Looks change at once; they
// need no game time, so they work while the game is frozen.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {

class Image;

enum class SelectableState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component {
 public:
  bool interactable = true;
  /// When false, keyboard and gamepad focus skips this widget (pointers still work).
  bool navigable = true;
  Ref<Image> targetGraphic;
  Color normalColor = Color::White();
  Color highlightedColor{0.92f, 0.92f, 0.92f, 1.0f};
  Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
  Color selectedColor{1.0f, 0.95f, 0.8f, 1.0f};
  Color disabledColor{0.55f, 0.55f, 0.55f, 0.75f};
  SpriteRef highlightedSprite;
  SpriteRef pressedSprite;
  SpriteRef selectedSprite;
  SpriteRef disabledSprite;

  /// Turns the widget on or off for the player. Off: greyed, ignores pointers and focus;
  /// a press in progress is dropped without a click.
  void SetInteractable(bool on) { interactable = on; }
  bool IsInteractable() const { return interactable; }
  /// True when the player can use it now: interactable, enabled and active.
  bool IsUsable() const { return interactable && IsActiveAndEnabled(); }
  /// The state shown at the last frame.
  SelectableState State() const { return state_; }

  /// The image that shows the state look (targetGraphic, else this entity's Image).
  Image* Graphic() const;

  // ---- input from the UI service; the service calls these only while IsUsable() ------
  /// A pointer went down on the widget at `canvasPoint` (canvas units, +y up).
  virtual void OnPointerDown(Vec2 canvasPoint) { (void)canvasPoint; }
  /// The pointer that went down here moved (it may be outside the widget now).
  virtual void OnPointerDrag(Vec2 canvasPoint) { (void)canvasPoint; }
  /// That pointer went up, over this widget (`inside`) or elsewhere.
  virtual void OnPointerUp(bool inside) { (void)inside; }
  /// The focused widget was pressed with Enter, Space or the gamepad's south button.
  virtual void OnSubmit() {}
  /// A direction was pressed while this widget has focus. Return true to keep the move
  /// for itself (a slider changes its value); false lets the focus move on.
  virtual bool OnMove(Vec2 direction) {
    (void)direction;
    return false;
  }
  /// Before each layout: a widget may place its parts (a slider its fill and handle).
  virtual void UpdateVisuals() {}

  /// Platform-internal: the UI service sets the state it worked out for this frame.
  void ApplyState(SelectableState state);

 protected:
  /// Sprite swap of subclasses (a toggle's on/off sprite) for the normal state.
  virtual const SpriteRef* BaseSprite() const { return nullptr; }

 private:
  SelectableState state_ = SelectableState::Normal;
};

}  // namespace kb
