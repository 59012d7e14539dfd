/*
 * Registers the gate's two hooks and the operations that run them by name, for clips and scene
 * data to use.
 */
#include "world/GateAnimationEvents.h"

#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(GateAnimationEvents) {
  t.Field("onShut", &GateAnimationEvents::onShut);
  t.Field("onOpened", &GateAnimationEvents::onOpened);
  t.Op("GateShut", &GateAnimationEvents::GateShut);
  t.Op("GateOpened", &GateAnimationEvents::GateOpened);
}

}  // namespace kb
