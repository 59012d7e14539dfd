/*
 * Gives its push on entry only, not while a collider stays inside; an entity without a PhysicsBody
 * is passed over.
 */
#include "world/WindUpping.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace kb {

KB_REFLECT(WindUpping) { t.Field("upForce", &WindUpping::upForce); }

void WindUpping::OnTriggerEnter(Collider& other) {
  if (PhysicsBody* body = other.entity().GetComponent<PhysicsBody>()) body->AddImpulse({0.0f, upForce});
}

}  // namespace kb
