#include "presentation/CavernLightManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Light2D.h"
#include "platform/physics/Collider.h"

namespace kb {

namespace {
constexpr float kCaveIntensity = 0.25f;
constexpr float kDaylightIntensity = 1.0f;
}  // namespace

KB_REFLECT(CavernLightManager) {}

void CavernLightManager::OnFirstFrame() {
  Entity* light = engine().FindEntity("GLOBAL LIGHT");
  if (!light) {
    light = &engine().CreateEntity("GLOBAL LIGHT");
    light->AddComponent<Light2D>().SetLightType(LightType::Global);
    Log::Info("GLOBAL LIGHT NOT FOUND");
  }
  globalLight = light;
}

void CavernLightManager::SetGlobalIntensity(float value) {
  Entity* light = globalLight.Get();
  if (!light) return;  // the ninja touched the cave before its first frame
  if (auto* l = light->GetComponent<Light2D>()) l->SetIntensity(value);
}

void CavernLightManager::OnTriggerEnter(Collider& other) {
  if (other.entity().CompareTag("Player")) SetGlobalIntensity(kCaveIntensity);
}

void CavernLightManager::OnTriggerLeave(Collider& other) {
  // Always full daylight, even when another cave area still holds the ninja.
  if (other.entity().CompareTag("Player")) SetGlobalIntensity(kDaylightIntensity);
}

}  // namespace kb
