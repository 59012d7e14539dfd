/*
 * Sets the active state of one entity, the target when there is one and otherwise the switch's
 * own, through operations registered by name for event hooks to call.
 */
#include "platform/core/ActiveSwitch.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(ActiveSwitch) {
  t.Field("target", &ActiveSwitch::target);
  t.Op("Activate", &ActiveSwitch::Activate);
  t.Op("Deactivate", &ActiveSwitch::Deactivate);
  t.Op("Toggle", &ActiveSwitch::Toggle);
}

void ActiveSwitch::SetTarget(bool active) {
  Entity* e = target ? target.Get() : &entity();
  e->SetActive(active);
}

void ActiveSwitch::Toggle() {
  Entity* e = target ? target.Get() : &entity();
  e->SetActive(!e->activeSelf());
}

}  // namespace kb
