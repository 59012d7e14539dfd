/*
 * Stores a polygon outline, checks it by trial decomposition and hands it to the shape builder,
 * which splits it into convex fixtures.
 */
#include "platform/physics/PolygonCollider.h"

#include <cmath>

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

bool PolygonCollider::IsValidOutline(const std::vector<Vec2>& points, std::string& why) {
  for (Vec2 p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      why = "a point is not a finite number";
      return false;
    }
  // The pieces are thrown away; only the verdict and the reason matter here.
  std::vector<std::vector<Vec2>> pieces;
  return DecomposePolygon(points, pieces, why);
}

bool PolygonCollider::BuildShapes(ShapeBuilder& builder) const {
  std::vector<Vec2> placed;
  placed.reserve(points.size());
  // The offset is added before the builder applies its pose, so it scales and turns with the
  // points.
  for (Vec2 p : points) placed.push_back(p + offset);
  return builder.AddPolygon(placed);
}

}  // namespace kb
