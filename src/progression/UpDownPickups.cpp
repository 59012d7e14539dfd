/*
 * Each frame recomputes the height from the stored start and the total elapsed time, so rounding
 * errors do not build up in the position.
 */
#include "progression/UpDownPickups.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(UpDownPickups) {
  t.Field("moveSpeed", &UpDownPickups::moveSpeed);
  t.Field("moveDistance", &UpDownPickups::moveDistance);
}

void UpDownPickups::OnFirstFrame() { originalY = entity().Position().y; }

void UpDownPickups::OnFrame() {
  const float dt = engine().time().deltaTime;
  if (dt <= 0.0f) return;
  elapsed_ += dt;
  const Vec2 p = entity().Position();
  // With distance 0.5 and speed 1, the top, originalY + 0.5, comes after about 1.57 seconds.
  const float y = originalY + moveDistance * static_cast<float>(std::sin(elapsed_ * moveSpeed));
  entity().SetPosition({p.x, y});
}

}  // namespace kb
