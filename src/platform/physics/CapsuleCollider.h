#pragma once
// A capsule: a rectangle with round ends, the usual shape of a character (it slides over
// small steps and off ledges). Scene data: { "type": "CapsuleCollider",
// "size": [0.6, 1.4], "direction": "Vertical" } plus the common collider fields.
// A capsule no longer than it is wide is a circle.

#include "platform/physics/Collider.h"

namespace kb {

enum class CapsuleDirection { Vertical, Horizontal };

class CapsuleCollider : public Collider {
 public:
  /// Overall width and height, round ends included.
  Vec2 size{0.5f, 1.0f};
  /// Which way the round ends point.
  CapsuleDirection direction = CapsuleDirection::Vertical;

  /// Resizes the capsule at once.
  void SetSize(Vec2 newSize);

 protected:
  bool BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace kb
