/*
 * Lets the player fall through by switching off collisions between each of its colliders and this
 * box for a while. Collision callbacks keep playerOnPlatform up to date, and OnFrame starts the
 * drop while that flag is set and the vertical input is negative. Only those pairs are ignored, so
 * other bodies still meet the platform.
 */
#include "world/OneWayPlatform.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerMovement.h"

namespace kb {

KB_REFLECT(OneWayPlatform) {
  t.Field("disableColliderTime", &OneWayPlatform::disableColliderTime);
  t.Field("playerOnPlatform", &OneWayPlatform::playerOnPlatform);
}

void OneWayPlatform::OnCreate() {
  playerMovement = engine().FindFirst<PlayerMovement>(true);
  collider = GetComponent<BoxCollider>();
}

void OneWayPlatform::OnCollisionBegin(const Collision& collision) {
  if (collision.otherEntity().GetComponent<PlayerMovement>()) playerOnPlatform = true;
}

void OneWayPlatform::OnCollisionEnd(const Collision& collision) {
  if (collision.otherEntity().GetComponent<PlayerMovement>()) playerOnPlatform = false;
}

void OneWayPlatform::OnFrame() {
  const PlayerMovement* player = playerMovement.Get();
  if (playerOnPlatform && player && player->moveInput.y < 0.0f) StartRoutine(DisableCollision());
}

// Ignoring is an on/off switch per pair: the first drop to end restores the pair even if
// later drops started meanwhile; those restore it again as they end.
Routine OneWayPlatform::DisableCollision() {
  PhysicsWorld* physics = engine().physics;
  PlayerMovement* player = playerMovement.Get();
  BoxCollider* platform = collider.Get();
  if (!physics || !player || !platform) co_return;
  // The coroutine keeps references to exactly the colliders it switched off, because some may be
  // gone by the time it restores them.
  std::vector<Ref<Collider>> playerColliders;
  for (Collider* c : player->entity().GetComponents<Collider>()) {
    playerColliders.emplace_back(c);
    physics->IgnoreCollision(*c, *platform, true);
  }
  co_await WaitSeconds(disableColliderTime);
  // Looked up again after the wait: the pointer taken before it may no longer be valid, and
  // without the box there is no pair left to restore.
  platform = collider.Get();
  if (!platform) co_return;
  for (Ref<Collider>& ref : playerColliders)
    if (Collider* c = ref.Get()) physics->IgnoreCollision(*c, *platform, false);
}

}  // namespace kb
