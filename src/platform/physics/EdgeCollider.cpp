#include "platform/physics/EdgeCollider.h"

#include "platform/core/Reflection.h"
#include "platform/physics/ShapeBuilder.h"

namespace kb {

KB_REFLECT(EdgeCollider) {
  t.Base<Collider>();
  t.Field("points", &EdgeCollider::points);
  t.Field("loop", &EdgeCollider::loop);
  t.Field("oneSided", &EdgeCollider::oneSided);
}

void EdgeCollider::SetPoints(std::vector<Vec2> newPoints) {
  points = std::move(newPoints);
  Rebuild();
}

bool EdgeCollider::BuildShapes(ShapeBuilder& builder) const {
  std::vector<Vec2> placed;
  placed.reserve(points.size());
  for (Vec2 p : points) placed.push_back(p + offset);
  return builder.AddEdges(placed, loop, oneSided);
}

}  // namespace kb
