/*
 * Switches its own entity off a set time after being enabled; isShown keeps a single timer per
 * showing.
 */
#include "world/SecretRoomCanvas.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(SecretRoomCanvas) {
  t.Field("showDuration", &SecretRoomCanvas::showDuration);
  t.Field("isShown", &SecretRoomCanvas::isShown);
}

void SecretRoomCanvas::OnEnable() {
  if (isShown) return;
  isShown = true;
  StartRoutine(HideLater());
}

// Clearing the flag lets the next enabling start a new timer.
void SecretRoomCanvas::OnDisable() { isShown = false; }

Routine SecretRoomCanvas::HideLater() {
  co_await WaitSeconds(showDuration);
  entity().SetActive(false);
}

}  // namespace kb
