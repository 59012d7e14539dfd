#pragma once
// A capsule: a rectangle with round ends, the usual shape of a character (it slides over
// small steps and off ledges). Scene data: { "type": "CapsuleCollider",
// "size": [0.6, 1.4], "direction": "Vertical" } plus the common collider fields.
// A capsule no longer than it is wide is a circle.
// A tapered capsule ("footWidth": 0.06, "taperLength": 0.55) narrows over its lower
// (Vertical) or left (Horizontal) `taperLength` to a round foot of `footWidth`: a body
// that stands on a point under its middle, so it slides off a corner as soon as its
// middle is past it instead of resting there on the rim of a wide round end.

#include "platform/physics/Collider.h"

namespace kb {

enum class CapsuleDirection { Vertical, Horizontal };

class CapsuleCollider : public Collider {
 public:
  /// Overall width and height, round ends included.
  Vec2 size{0.5f, 1.0f};
  /// Which way the round ends point.
  CapsuleDirection direction = CapsuleDirection::Vertical;
  /// Width of the narrower foot; 0 (or the full width) for a plain capsule.
  float footWidth = 0.0f;
  /// Length of the tapering part, from the foot's end; 0 for a plain capsule.
  float taperLength = 0.0f;

  /// Resizes the capsule at once.
  void SetSize(Vec2 newSize);

 protected:
  bool BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace kb
