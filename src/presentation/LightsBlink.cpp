#include "presentation/LightsBlink.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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

void LightsBlink::OnCreate() {
  // Seeded from the run's seed and where the lantern is in the scene, so the same run
  // flickers the same way every time and neighbouring lanterns do not flicker in step.
  std::uint64_t place = 0xCBF29CE484222325ull;
  for (char c : entity().Path()) place = (place ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  const Vec2 at = entity().Position();
  place ^= std::bit_cast<std::uint32_t>(at.x) * 0x9E3779B97F4A7C15ull ^ std::bit_cast<std::uint32_t>(at.y);
  random_.Seed(engine().config().seed * 0xD1B54A32D192ED03ull + place);
}

void LightsBlink::OnFirstFrame() {
  lights = FindLight(entity());
  StartRoutine(Flicker());
}

Routine LightsBlink::Flicker() {
  for (;;) {
    if (Light2D* light = lights.Get()) {
      const float lo = std::min(minRangeIntensity, maxRangeIntensity);
      const float hi = std::max(minRangeIntensity, maxRangeIntensity);
      light->SetIntensity(lo == hi ? lo : random_.Range(lo, hi));
    }
    // A wait of 0 (or less) resumes at the next frame, so the loop never spins.
    co_await WaitSeconds(blinkDelay);
  }
}

}  // namespace kb
