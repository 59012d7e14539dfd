/*
 * Holds an on/off state and keeps the check mark and base sprite in step with it. Clicks and
 * submits go through Flip to SetIsOn, which updates the visuals and then notifies.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(Toggle) {
  t.Base<Selectable>();
  t.Field("isOn", &Toggle::isOn);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onSprite", &Toggle::onSprite);
  t.Field("offSprite", &Toggle::offSprite);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Op("SetIsOn", &Toggle::SetIsOn);
  t.Op("Flip", &Toggle::Flip);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  // The state and check mark are up to date before any listener runs.
  UpdateVisuals();
  onValueChanged.Invoke();
  changed_.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  UpdateVisuals();
}

void Toggle::Flip() {
  // Only this path asks whether the widget is usable; code may still call SetIsOn on a disabled
  // toggle.
  if (IsUsable()) SetIsOn(!isOn);
}

void Toggle::UpdateVisuals() {
  // Runs before each layout too, so SetActive is called only on a real difference.
  if (Entity* check = graphic.Get(); check && check->activeSelf() != isOn) check->SetActive(isOn);
}

const SpriteRef* Toggle::BaseSprite() const {
  const SpriteRef& s = isOn ? onSprite : offSprite;
  return s.Valid() ? &s : nullptr;
}

}  // namespace kb
