#include "progression/RotatingPickups.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(RotatingPickups) { t.Field("rotatingSpeed", &RotatingPickups::rotatingSpeed); }

void RotatingPickups::OnFrame() {
  const float step = rotatingSpeed * engine().time().deltaTime;
  if (step == 0.0f) return;
  // Kept within one turn, so a pickup spinning for hours loses no precision.
  float angle = std::fmod(entity().localRotation() + step, 360.0f);
  entity().SetLocalRotation(angle);
}

}  // namespace kb
