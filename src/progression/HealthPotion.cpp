/*
 * Reacts to the player's touch by comparing the health found on the first frame with the maximum
 * in the shared stats, then either heals and consumes the pickup or plays the refusal feedback.
 */
#include "progression/HealthPotion.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "player/PlayerHealth.h"
#include "progression/PickupFeedback.h"
#include "progression/PlayerStats.h"

namespace kb {

KB_REFLECT(HealthPotion) {
  t.Field("restoreHealthAmount", &HealthPotion::restoreHealthAmount);
  t.Field("playerStats", &HealthPotion::playerStats);
  t.Field("healingGameObject", &HealthPotion::healingGameObject);
  t.Field("particleSystemPicked", &HealthPotion::particleSystemPicked);
  t.Field("particleSystemFullHP", &HealthPotion::particleSystemFullHP);
  t.Field("isPickedUp", &HealthPotion::isPickedUp);
  t.Field("isTriggered", &HealthPotion::isTriggered);
}

void HealthPotion::OnFirstFrame() { playerHealth = engine().FindFirst<PlayerHealth>(); }

void HealthPotion::OnTriggerEnter(Collider& other) {
  PlayerHealth* health = playerHealth.Get();
  if (!health || !playerStats || !pickup::IsPlayer(other.entity())) return;
  const int maxHealth = playerStats->maxHealth;
  if (health->GetPlayerCurrentHealth() < maxHealth && !isPickedUp) {
    // With a separate body the trigger stays for a while after Consume; this flag stops it from
    // healing again.
    isPickedUp = true;
    // Integer division rounds down: a maximum of 100 heals 33.
    restoreHealthAmount = maxHealth / 3;  // a third of the maximum, not of what is missing
    health->Heal(restoreHealthAmount);
    pickup::Play(particleSystemPicked);
    pickup::Consume(*this, healingGameObject);
    return;
  }
  // Silences repeated refusals only; the healing branch above does not look at it, so a refused
  // potion can still heal later.
  if (isTriggered) return;
  pickup::Play(particleSystemFullHP);
  pickup::PlaySound(pickup::kRefusedSound);
  isTriggered = true;
}

}  // namespace kb
