#include "platform/physics/PolygonCollider.h"

#include "platform/core/Reflection.h"
#include "platform/physics/internal/ShapeBuilder.h"

namespace kb {

KB_REFLECT(PolygonCollider) {
  t.Base<Collider>();
  t.Field("points", &PolygonCollider::points);
}

void PolygonCollider::SetPoints(std::vector<Vec2> newPoints) {
  points = std::move(newPoints);
  Rebuild();
}

bool PolygonCollider::BuildShapes(ShapeBuilder& builder) const {
  std::vector<Vec2> placed;
  placed.reserve(points.size());
  for (Vec2 p : points) placed.push_back(p + offset);
  return builder.AddPolygon(placed);
}

}  // namespace kb
