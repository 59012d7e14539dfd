#pragma once
// A rectangle collider. Scene data: { "type": "BoxCollider", "size": [1, 1] } plus the
// common collider fields (Collider.h).

#include "platform/physics/Collider.h"

namespace kb {

class BoxCollider : public Collider {
 public:
  /// Width and height in the entity's local units (at least 0.01 each).
  Vec2 size{1.0f, 1.0f};

  /// Resizes the box at once.
  void SetSize(Vec2 newSize);

 protected:
  bool BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace kb
