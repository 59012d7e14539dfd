#include "platform/physics/CapsuleCollider.h"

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
  const Vec2 axis = vertical ? Vec2{0.0f, half} : Vec2{half, 0.0f};
  // A box between two circles: the box's sides are tangent to the circles.
  const Vec2 box = vertical ? Vec2{across, 2.0f * half} : Vec2{2.0f * half, across};
  return builder.AddBox(offset, box) && builder.AddCircle(offset + axis, r) && builder.AddCircle(offset - axis, r);
}

}  // namespace kb
