#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/physics/internal/ShapeBuilder.h"

namespace kb {

template <>
struct EnumNames<CapsuleDirection> {
  static std::vector<std::pair<const char*, CapsuleDirection>> Get() {
    return {{"Vertical", CapsuleDirection::Vertical}, {"Horizontal", CapsuleDirection::Horizontal}};
  }
};

KB_REFLECT(CapsuleCollider) {
  t.Base<Collider>();
  t.Field("size", &CapsuleCollider::size);
  t.Field("direction", &CapsuleCollider::direction);
  t.Field("footWidth", &CapsuleCollider::footWidth);
  t.Field("taperLength", &CapsuleCollider::taperLength);
}

void CapsuleCollider::SetSize(Vec2 newSize) {
  size = newSize;
  Rebuild();
}

bool CapsuleCollider::BuildShapes(ShapeBuilder& builder) const {
  const bool vertical = direction == CapsuleDirection::Vertical;
  const float across = std::fabs(vertical ? size.x : size.y);
  const float along = std::fabs(vertical ? size.y : size.x);
  if (!(across > 0.0f) || !std::isfinite(across) || !std::isfinite(along))
    return builder.Fail("size must be positive and finite");
  const float r = across * 0.5f;
  const float half = along * 0.5f - r;  // from the centre to each end circle's centre
  if (half <= 0.005f) return builder.AddCircle(offset, r);
  const Vec2 dir = vertical ? Vec2{0.0f, 1.0f} : Vec2{1.0f, 0.0f};
  // The straight part is a box between the round ends, its sides flush with them: Box2D
  // rounds a polygon by a skin of its own, so the box is narrower by that skin. (At full
  // width its sides would stand proud of the round ends, and the box's corners would be
  // little ledges that catch on the corner of a crate.)
  const float boxAcross = std::max(across - 2.0f * b2_polygonRadius, 0.5f * across);
  const float footR = std::fabs(footWidth) * 0.5f;
  const float footCentre = -along * 0.5f + footR;
  const bool tapered = std::isfinite(footWidth) && std::isfinite(taperLength) && footR >= 0.005f && footR < r &&
                       -along * 0.5f + taperLength > footCentre;
  if (!tapered) {
    const Vec2 box = vertical ? Vec2{boxAcross, 2.0f * half} : Vec2{2.0f * half, boxAcross};
    return builder.AddBox(offset, box) && builder.AddCircle(offset + dir * half, r) &&
           builder.AddCircle(offset - dir * half, r);
  }
  // Tapered: the full round end at the top, straight sides down to the start of the
  // taper, then circles shrinking evenly to the foot. Circles whose radius shrinks in
  // step with their distance all touch the same two straight lines, so the taper's
  // outline is smooth (the dips between neighbours are far below the solver's slop) and
  // every contact with a corner pushes along the line from the corner to the axis.
  const float hip = std::min(-along * 0.5f + taperLength, half);  // where the taper starts
  if (half - hip > 0.005f) {
    const Vec2 box = vertical ? Vec2{boxAcross, half - hip} : Vec2{half - hip, boxAcross};
    if (!builder.AddBox(offset + dir * (0.5f * (half + hip)), box)) return false;
  }
  if (!builder.AddCircle(offset + dir * half, r)) return false;
  constexpr float kStep = 0.03f;  // between neighbouring circles of the taper
  const int steps = std::max(1, static_cast<int>(std::ceil((hip - footCentre) / kStep)));
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    if (!builder.AddCircle(offset + dir * (hip + (footCentre - hip) * t), r + (footR - r) * t)) return false;
  }
  return true;
}

}  // namespace kb
