/*
 * Plays one sound effect the first time the player enters the trigger, with _isPlayed as the
 * latch.
 */
#include "world/EasterEggSFX.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "presentation/AudioManager.h"

namespace kb {

namespace {
constexpr int kJokeSound = 16;
}

KB_REFLECT(EasterEggSFX) { t.Field("_isPlayed", &EasterEggSFX::_isPlayed); }

void EasterEggSFX::OnTriggerEnter(Collider& other) {
  if (_isPlayed || !other.entity().CompareTag("Player")) return;
  // Set even when there is no AudioManager to play the sound.
  _isPlayed = true;
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kJokeSound);
}

}  // namespace kb
