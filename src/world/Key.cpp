/*
 * Marks the key as taken when the player touches it, plays a sound and removes the entity.
 */
#include "world/Key.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "presentation/AudioManager.h"

namespace kb {

bool Key::playerHaveKey = false;

namespace {
constexpr int kKeySound = 5;  // the shared "key taken" jingle
}

KB_REFLECT(Key) { (void)t; }

void Key::OnTriggerEnter(Collider& other) {
  // Without the IsRemoved test, a second player collider arriving after removal was requested
  // would play the sound again.
  if (IsRemoved() || !other.entity().CompareTag("Player")) return;
  playerHaveKey = true;
  if (AudioManager* audio = AudioManager::instance) audio->PlaySFX(kKeySound);
  engine().Remove(entity());
}

}  // namespace kb
