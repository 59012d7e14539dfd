/*
 * Captures the starting health, the resting colour and the needed components on the first frame,
 * then resolves each hit inside a single GetDamage call. Only the return to the resting colour
 * outlives that call, in the Flash routine. GetDamage relies on the first frame having run,
 * because health is 0 until then.
 */
#include "enemies/Destructible.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/PhysicsBody.h"
#include "player/PlayerMovement.h"
#include "presentation/AudioManager.h"

namespace kb {

KB_REFLECT(Destructible) {
  t.Field("maxHealth", &Destructible::maxHealth);
  t.Field("flashDuration", &Destructible::flashDuration);
  t.Field("throwForce", &Destructible::throwForce);
  t.Field("colorHit", &Destructible::colorHit);
  t.Field("debrisPrefab", &Destructible::debrisPrefab);
  t.Op("GetDamage", &Destructible::GetDamage);
}

void Destructible::OnFirstFrame() {
  rigidbody2D = GetComponent<PhysicsBody>();
  renderer = GetComponent<SpriteRenderer>();
  if (!renderer) renderer = entity().GetComponentInChildren<SpriteRenderer>();
  // Read once, before this component's first flash, so a hit during a flash cannot record the hit
  // colour as the resting one.
  if (SpriteRenderer* sprite = renderer.Get()) colorNormal = sprite->color;
  health = maxHealth;
  player = engine().FindFirst<PlayerMovement>();
}

void Destructible::GetDamage(int damage) {
  if (AudioManager* audio = AudioManager::instance) audio->PlaySFX(kHitSoundIndex);
  // When the player is gone the last facing is used again. If none was ever read it is 0, and the
  // knock has no sideways part.
  if (PlayerMovement* p = player.Get()) playerFacing = p->entity().localScale().x;
  // Widened before the minus sign, because the smallest int has no positive counterpart in 32
  // bits.
  health = SaturatingAdd(health, -static_cast<std::int64_t>(damage));
  // Replaces the current velocity instead of adding to it: facing -1 with a force of (3, 5) gives
  // (-3, 5).
  if (PhysicsBody* body = rigidbody2D.Get()) body->SetVelocity({playerFacing * throwForce.x, throwForce.y});
  // Every hit flashes on its own; overlapping flashes all bring back the same colour.
  StartRoutine(Flash());
  if (health <= 0) {
    if (AudioManager* audio = AudioManager::instance) audio->PlaySFX(kBreakSoundIndex);
    // The pieces fly once, even when two killing blows land in the same frame.
    if (debrisPrefab && !entity().IsRemoved()) engine().Instantiate(*debrisPrefab, entity().Position(), entity().Rotation());
    engine().Remove(entity());
  }
}

Routine Destructible::Flash() {
  if (SpriteRenderer* sprite = renderer.Get()) sprite->SetColor(colorHit);
  co_await WaitSeconds(flashDuration);
  if (SpriteRenderer* sprite = renderer.Get()) sprite->SetColor(colorNormal);
}

}  // namespace kb
