/*
 * Makes the visibility choice available to scene data, both as a named field and through ops.
 */
#include "platform/ui/TouchControls.h"

#include "platform/core/Reflection.h"

namespace kb {

template <>
struct EnumNames<TouchVisibility> {
  static std::vector<std::pair<const char*, TouchVisibility>> Get() {
    return {{"Auto", TouchVisibility::Auto}, {"Always", TouchVisibility::Always}, {"Never", TouchVisibility::Never}};
  }
};

KB_REFLECT(TouchControls) {
  t.Field("visibility", &TouchControls::visibility);
  // These ops overwrite `visibility` with Always or Never, so Auto no longer applies until the
  // field is set back.
  t.Op("SetShown", &TouchControls::SetShown);
  t.Op("Show", &TouchControls::Show);
  t.Op("Hide", &TouchControls::Hide);
}

}  // namespace kb
