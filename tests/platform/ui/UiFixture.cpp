/*
 * Registers the probe's counting methods by name, so scene event hooks can call them.
 */
#include "platform/ui/UiFixture.h"

#include "platform/core/Reflection.h"

namespace kb::test {

KB_REFLECT(UiProbe) {
  t.Op("Clicked", &UiProbe::Clicked);
  t.Op("Changed", &UiProbe::Changed);
  t.Op("Cancelled", &UiProbe::Cancelled);
}

}  // namespace kb::test
