/*
 * Hands a fixed damage to the player health on the entering collider's entity, and ignores
 * entities that have none.
 */
#include "enemies/EnemyHit.h"

#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "player/PlayerHealth.h"

namespace kb {

KB_REFLECT(EnemyHit) { t.Field("hitDamage", &EnemyHit::hitDamage); }

void EnemyHit::OnTriggerEnter(Collider& other) {
  if (PlayerHealth* health = other.entity().GetComponent<PlayerHealth>()) health->TakeDamage(hitDamage);
}

}  // namespace kb
