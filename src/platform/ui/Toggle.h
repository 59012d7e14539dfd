#pragma once
// A toggle: an on/off switch flipped by a click or by Enter/Space/gamepad south.
//
//   {"type": "Toggle", "isOn": true, "graphic": "Settings/Music/Check",
//              "onSprite": "sprites/ui.json#toggle_on", "offSprite": "sprites/ui.json#toggle_off",
//              "onValueChanged": [{"entity": "Settings", "component": "SettingsManager",
//                                  "op": "OnMusicToggleChanged"}]}
//
// Every change of `isOn` through SetIsOn (a click, or code) runs `onValueChanged` (scene
// data), then the listeners of OnValueChanged() with the new state; setting the state it
// already has runs nothing. SetIsOnWithoutNotify changes it silently (for showing a
// stored setting without storing it again). `graphic` (a check mark) is active exactly
// while the toggle is on; `onSprite`/`offSprite` swap the sprite of the target graphic.

#include "platform/core/EventHook.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kb {

class Toggle : public Selectable {
 public:
  bool isOn = true;
  Ref<Entity> graphic;
  SpriteRef onSprite;
  SpriteRef offSprite;
  EventHook onValueChanged;

  UiEvent<bool>& OnValueChanged() { return changed_; }

  /// Sets the state; notifies when it changed.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  bool IsOn() const { return isOn; }
  /// Flips the state as a click does (nothing unless usable).
  void Flip();

  void OnCreate() override { UpdateVisuals(); }
  void OnPointerUp(bool inside) override {
    if (inside) Flip();
  }
  void OnSubmit() override { Flip(); }
  void UpdateVisuals() override;

 protected:
  const SpriteRef* BaseSprite() const override;

 private:
  UiEvent<bool> changed_;
};

}  // namespace kb
