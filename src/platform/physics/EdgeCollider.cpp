/*
 * Hands a strip of points to the shape builder and, for a closed strip, tells whether a point lies
 * within it; both shift the points by the collider's offset.
 */
#include "platform/physics/EdgeCollider.h"

#include "platform/core/Reflection.h"
#include "platform/physics/internal/ShapeBuilder.h"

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

namespace kb {

bool EdgeCollider::OutlineAreaContainsLocal(Vec2 local) const {
  // Winding number of the loop around the point.
  int winding = 0;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = points[i] + offset, b = points[(i + 1) % n] + offset;
    // Positive when the point lies left of the edge a to b. In the counter-clockwise square (0,0),
    // (2,0), (2,2), (0,2), point (1,1) gets side 2 on the right edge, giving winding 1.
    const float side = (b.x - a.x) * (local.y - a.y) - (local.x - a.x) * (b.y - a.y);
    if (a.y <= local.y) {
      if (b.y > local.y && side > 0.0f) ++winding;
    } else if (b.y <= local.y && side < 0.0f) {
      --winding;
    }
  }
  return winding != 0;
}

}  // namespace kb
