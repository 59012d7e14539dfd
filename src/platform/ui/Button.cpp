/*
 * Sends pointer releases inside the button through Click, which runs scene hooks before code
 * listeners if the button is usable.
 */
#include "platform/ui/Button.h"

#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(Button) {
  t.Base<Selectable>();
  t.Field("onClick", &Button::onClick);
  t.Op("Click", &Button::Click);
}

void Button::Click() {
  if (!IsUsable()) return;
  onClick.Invoke();
  clicked_.Invoke();
}

void Button::OnPointerUp(bool inside) {
  if (inside) Click();
}

}  // namespace kb
