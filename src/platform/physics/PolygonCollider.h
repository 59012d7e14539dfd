#pragma once
// A polygon collider of any simple outline, convex or not (it is split into convex
// pieces). Scene data: { "type": "PolygonCollider", "points": [[0,0], [2,0], [1,1]] }
// plus the common collider fields (Collider.h).

#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace kb {

class PolygonCollider : public Collider {
 public:
  /// The outline in the entity's local units, in either winding, not crossing itself.
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

  /// Replaces the outline at once.
  void SetPoints(std::vector<Vec2> newPoints);

  /// Whether `points` make an outline this collider can take (finite, at least three
  /// distinct points, some area, no crossing edges); `why` says what is wrong when not.
  static bool IsValidOutline(const std::vector<Vec2>& points, std::string& why);

 protected:
  bool BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace kb
