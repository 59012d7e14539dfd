#include "enemies/EnemyMovementOnColliders.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace kb {

KB_REFLECT(EnemyMovementOnColliders) { t.Field("moveSpeed", &EnemyMovementOnColliders::moveSpeed); }

void EnemyMovementOnColliders::OnFirstFrame() { rigidbody2D = GetComponent<PhysicsBody>(); }

void EnemyMovementOnColliders::OnFrame() {
  if (PhysicsBody* body = rigidbody2D.Get()) body->SetVelocity({moveSpeed, body->Velocity().y});
}

// Only solid things turn it: a coin, a ladder or a checkpoint's area on its ledge is
// walked through, not taken for the end of the ledge.
void EnemyMovementOnColliders::OnTriggerLeave(Collider& other) {
  if (other.isTrigger) return;
  moveSpeed = -moveSpeed;
  // The body still moves the old way, so this faces the new direction of travel.
  const PhysicsBody* body = rigidbody2D.Get();
  const float vx = body ? body->Velocity().x : 0.0f;
  entity().SetLocalScale(vx >= 0.0f ? Vec3{-1.0f, 1.0f, 0.0f} : Vec3{1.0f, 1.0f, 0.0f});
}

}  // namespace kb
