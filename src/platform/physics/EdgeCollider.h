#pragma once
// A line strip: level outlines, slopes, thin ledges. Scene data: { "type":
// "EdgeCollider", "points": [[0,0], [4,0], [6,1]], "loop": false, "oneSided": false }
// plus the common collider fields (Collider.h).
//
// Two-sided edges block from both sides. A one-sided strip is one smooth chain (bodies
// slide along it without catching on its corners) that blocks only bodies on the right
// of the direction of travel of its points (the solid lies to the left): run its points
// counter-clockwise around a solid loop, right to left along ground walked on from above.
// A one-sided loop is solid inside for queries (rays and points that start in it).

#include <vector>

#include "platform/physics/Collider.h"

namespace kb {

class EdgeCollider : public Collider {
 public:
  /// The strip's points in the entity's local units (at least 2; 3 for a loop).
  std::vector<Vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  /// The last point joins the first.
  bool loop = false;
  /// One smooth chain, solid on one side only.
  bool oneSided = false;

  /// Replaces the points at once.
  void SetPoints(std::vector<Vec2> newPoints);

 protected:
  bool BuildShapes(ShapeBuilder& builder) const override;
  bool HasOutlineArea() const override { return loop && oneSided; }
  bool OutlineAreaContainsLocal(Vec2 local) const override;
};

}  // namespace kb
