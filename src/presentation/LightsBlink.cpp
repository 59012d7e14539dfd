#include "presentation/LightsBlink.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Light2D.h"

namespace kb {

KB_REFLECT(LightsBlink) {
  t.Field("minRangeIntensity", &LightsBlink::minRangeIntensity);
  t.Field("maxRangeIntensity", &LightsBlink::maxRangeIntensity);
  t.Field("blinkDelay", &LightsBlink::blinkDelay);
}

namespace {

Light2D* FindLight(const Entity& e) {
  if (auto* l = e.GetComponent<Light2D>()) return l;
  for (const Entity* child : e.children())
    if (auto* l = FindLight(*child)) return l;
  return nullptr;
}

}  // namespace

void LightsBlink::OnFirstFrame() {
  lights = FindLight(entity());
  StartRoutine(Flicker());
}

Routine LightsBlink::Flicker() {
  for (;;) {
    if (Light2D* light = lights.Get()) {
      const float lo = std::min(minRangeIntensity, maxRangeIntensity);
      const float hi = std::max(minRangeIntensity, maxRangeIntensity);
      light->SetIntensity(lo == hi ? lo : engine().random().Range(lo, hi));
    }
    // A wait of 0 (or less) resumes at the next frame, so the loop never spins.
    co_await WaitSeconds(blinkDelay);
  }
}

}  // namespace kb
