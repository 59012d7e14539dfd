/*
 * Gives Collider a circle shape and loads its radius along with the base fields.
 */
#include "platform/physics/CircleCollider.h"

#include "platform/core/Reflection.h"
#include "platform/physics/internal/ShapeBuilder.h"

namespace kb {

KB_REFLECT(CircleCollider) {
  t.Base<Collider>();
  t.Field("radius", &CircleCollider::radius);
}

void CircleCollider::SetRadius(float newRadius) {
  // Set before Rebuild, because BuildShapes reads the field while the fixtures are remade.
  radius = newRadius;
  Rebuild();
}

bool CircleCollider::BuildShapes(ShapeBuilder& builder) const { return builder.AddCircle(offset, radius); }

}  // namespace kb
