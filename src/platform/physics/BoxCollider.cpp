/*
 * Gives Collider a box shape and loads its size along with the base fields.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflection.h"
#include "platform/physics/internal/ShapeBuilder.h"

namespace kb {

KB_REFLECT(BoxCollider) {
  t.Base<Collider>();
  t.Field("size", &BoxCollider::size);
}

void BoxCollider::SetSize(Vec2 newSize) {
  // Must precede Rebuild, which does nothing while detached; the next Attach then uses this size.
  size = newSize;
  Rebuild();
}

bool BoxCollider::BuildShapes(ShapeBuilder& builder) const { return builder.AddBox(offset, size); }

}  // namespace kb
