/*
 * Carries a thrown shuriken from launch to removal. Launch only stores a unit direction; the next
 * physics step turns it into a body velocity and clears it, so later steps leave the body alone. A
 * trigger contact on an enemy layer deals damage and removes the entity, as does leaving the view.
 */
#include "player/Suriken.h"

#include <cmath>

#include "enemies/Destructible.h"
#include "enemies/EnemyHealth.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "progression/PlayerStats.h"

namespace kb {

KB_REFLECT(Suriken) {
  t.Field("movingSpeed", &Suriken::movingSpeed);
  t.Field("enemyLayers", &Suriken::enemyLayers);
  t.Field("playerStats", &Suriken::playerStats);
}

void Suriken::OnCreate() { body_ = GetComponent<PhysicsBody>(); }

void Suriken::Launch(Vec2 direction) {
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  throwDirection = length > 0.00001f ? Vec2{direction.x / length, direction.y / length} : Vec2{};
}

void Suriken::OnPhysicsStep() {
  // The squared length is tested, so 1e-10 matches the 0.00001 limit in Launch; a cleared
  // direction stops here.
  if (throwDirection.x * throwDirection.x + throwDirection.y * throwDirection.y < 1e-10f) return;
  if (PhysicsBody* body = body_.Get()) body->SetVelocity({movingSpeed * throwDirection.x, movingSpeed * throwDirection.y});
  throwDirection = {};
}

int Suriken::StoredDamage() const {
  return engine().store().GetInt(PlayerStats::SurikenDamageKey, playerStats ? playerStats->surikenDamage : 0);
}

// Colliders outside enemyLayers are ignored and the flight goes on. On those layers the shuriken
// is spent even if the target has nothing to damage.
void Suriken::OnTriggerEnter(Collider& other) {
  Entity& target = other.entity();
  if (!enemyLayers.Contains(target.layer())) return;
  if (EnemyHealth* enemy = target.GetComponent<EnemyHealth>()) enemy->GetDamage(StoredDamage());
  if (Destructible* destructible = target.GetComponent<Destructible>()) destructible->GetDamage(StoredDamage());
  engine().Remove(entity());
}

void Suriken::OnBecameInvisible() { engine().Remove(entity()); }

}  // namespace kb
