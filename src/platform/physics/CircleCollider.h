#pragma once
// A circle collider. Scene data: { "type": "CircleCollider", "radius": 0.5 } plus the
// common collider fields (Collider.h). A non-uniform entity scale uses its larger axis.

#include "platform/physics/Collider.h"

namespace kb {

class CircleCollider : public Collider {
 public:
  /// Radius in the entity's local units (positive).
  float radius = 0.5f;

  /// Resizes the circle at once.
  void SetRadius(float newRadius);

 protected:
  bool BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace kb
