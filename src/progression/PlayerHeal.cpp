/*
 * Refills a wounded player's health on each trigger entry, with the current health read from the
 * scene's PlayerHealth and the maximum from the shared stats.
 */
#include "progression/PlayerHeal.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "player/PlayerHealth.h"
#include "progression/PickupFeedback.h"
#include "progression/PlayerStats.h"

namespace kb {

KB_REFLECT(PlayerHeal) { t.Field("playerStats", &PlayerHeal::playerStats); }

void PlayerHeal::OnFirstFrame() { playerHealth = engine().FindFirst<PlayerHealth>(); }

void PlayerHeal::OnTriggerEnter(Collider& other) {
  PlayerHealth* health = playerHealth.Get();
  if (!health || !playerStats || !pickup::IsPlayer(other.entity())) return;
  const int maxHealth = playerStats->maxHealth;
  if (health->GetPlayerCurrentHealth() >= maxHealth) return;
  pickup::PlaySound(pickup::kHealSound);
  // The amount is the whole maximum, not the missing part: at 30 of 100 it asks for 100.
  health->Heal(maxHealth);
}

}  // namespace kb
