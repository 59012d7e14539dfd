#pragma once
// Keeps a follow camera's whole view inside a 2D shape (the level's outline): a polygon
// of `points` in world units, from scene data or set from code (a level's background
// collider). It may sit on the camera itself: the shape does not move with its entity.
// Where the shape is narrower than the view, the view is centred on it; where it is
// lower, the shape's bottom stays at the view's bottom (more sky above, never the void
// under the ground).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class CameraConfiner : public Component {
 public:
  /// The polygon in world units (at least three points to confine).
  std::vector<Vec2> points;

  /// Sets the bounding shape (world points; replaces `points`).
  void SetBoundingShape(const std::vector<Vec2>& worldPoints) { points = worldPoints; }
  /// True when there is a shape of three or more points.
  bool HasBoundingShape() const { return points.size() >= 3; }
  /// The nearest view centre to `center` whose view of half size `halfExtents` lies
  /// inside the shape (exact for rectangles and convex shapes; for concave outlines the
  /// view is pushed back in from each corner that sticks out).
  Vec2 Confine(Vec2 center, Vec2 halfExtents) const;
};

}  // namespace kb
