#include "world/SecretRoom.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "presentation/AudioManager.h"

namespace kb {

namespace {
constexpr int kSecretFoundSound = 8;
}

KB_REFLECT(SecretRoom) {
  t.Field("secretCanvasText", &SecretRoom::secretCanvasText);
  t.Field("onFound", &SecretRoom::onFound);
}

void SecretRoom::OnTriggerEnter(Collider& other) {
  // Two colliders of the ninja can enter in one step; the secret is found once.
  if (IsRemoved() || !other.entity().CompareTag("Player")) return;
  if (Entity* panel = secretCanvasText.Get()) panel->SetActive(true);
  engine().Remove(entity());
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kSecretFoundSound);
  onFound.Invoke();
}

}  // namespace kb
