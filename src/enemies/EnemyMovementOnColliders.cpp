#include "enemies/EnemyMovementOnColliders.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsBody.h"

namespace kb {

KB_REFLECT(EnemyMovementOnColliders) { t.Field("moveSpeed", &EnemyMovementOnColliders::moveSpeed); }

void EnemyMovementOnColliders::OnFirstFrame() { rigidbody2D = GetComponent<PhysicsBody>(); }

void EnemyMovementOnColliders::OnFrame() {
  if (PhysicsBody* body = rigidbody2D.Get()) body->SetVelocity({moveSpeed, body->Velocity().y});
}

void EnemyMovementOnColliders::OnTriggerLeave(Collider&) {
  moveSpeed = -moveSpeed;
  // The body still moves the old way, so this faces the new direction of travel.
  const PhysicsBody* body = rigidbody2D.Get();
  const float vx = body ? body->Velocity().x : 0.0f;
  entity().SetLocalScale(vx >= 0.0f ? Vec3{-1.0f, 1.0f, 0.0f} : Vec3{1.0f, 1.0f, 0.0f});
}

}  // namespace kb
