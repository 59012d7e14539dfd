#include "progression/ScalingPickups.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(ScalingPickups) {
  t.Field("scaleSize", &ScalingPickups::scaleSize);
  t.Field("changingSpeed", &ScalingPickups::changingSpeed);
}

void ScalingPickups::OnFirstFrame() { originalScale = entity().localScale(); }

void ScalingPickups::OnFrame() {
  const float dt = engine().time().deltaTime;
  if (dt <= 0.0f) return;
  elapsed_ += dt;
  // The swing starts from the placed size, so the pickup does not jump on its first frame.
  const float s = originalScale.y + scaleSize * static_cast<float>(std::sin(elapsed_ * changingSpeed));
  entity().SetLocalScale({s, s, s});
}

}  // namespace kb
