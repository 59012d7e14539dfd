/*
 * Shows a panel when a collider enters the sign's trigger and hides it when one leaves, with the
 * panel hidden from the first frame on. The collider is not examined, so neither its tag nor how
 * many are present matters.
 */
#include "world/DirectionalSign.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TextLabel.h"

namespace kb {

KB_REFLECT(DirectionalSign) {
  t.Field("signText", &DirectionalSign::signText);
  t.Field("textToWrite", &DirectionalSign::textToWrite);
  t.Field("canvasObject", &DirectionalSign::canvasObject);
}

void DirectionalSign::OnFirstFrame() {
  if (Entity* panel = canvasObject.Get()) panel->SetActive(false);
}

void DirectionalSign::OnTriggerEnter(Collider&) {
  // Written on every entry, so signs that share one label each show their own text.
  if (TextLabel* label = signText.Get()) label->SetText(textToWrite);
  if (Entity* panel = canvasObject.Get()) panel->SetActive(true);
}

void DirectionalSign::OnTriggerLeave(Collider&) {
  if (Entity* panel = canvasObject.Get()) panel->SetActive(false);
}

}  // namespace kb
