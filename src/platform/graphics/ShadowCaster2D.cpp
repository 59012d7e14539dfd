/*
 * Registers the component's two shadow flags with reflection under their field names.
 */
#include "platform/graphics/ShadowCaster2D.h"

#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(ShadowCaster2D) {
  t.Field("castsShadows", &ShadowCaster2D::castsShadows);
  t.Field("selfShadows", &ShadowCaster2D::selfShadows);
}

}  // namespace kb
