/*
 * Registers the panel's settings and its Cancel operation with reflection, so they are reachable
 * by name.
 */
#include "platform/ui/UiPanel.h"

#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(UiPanel) {
  t.Field("defaultFocus", &UiPanel::defaultFocus);
  t.Field("modal", &UiPanel::modal);
  t.Field("onCancel", &UiPanel::onCancel);
  t.Op("Cancel", &UiPanel::Cancel);
}

}  // namespace kb
