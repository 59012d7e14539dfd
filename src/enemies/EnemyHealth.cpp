/*
 * Takes an enemy from its first hit to its removal. The first frame fills in the health, colour
 * and components; GetDamage then handles each hit and starts Flash, and the killing hit also
 * starts Die, which waits before removing the enemy. isEnemyAlive is the gate between these
 * stages: once it is false, later hits are ignored and EnemyMovement stands still.
 */
#include "enemies/EnemyHealth.h"

#include "enemies/EnemyMovement.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/ShadowCaster2D.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "player/PlayerMovement.h"

namespace kb {

namespace {
constexpr float kCorpseSeconds = 3.0f;  // game time the body lies before it goes
}  // namespace

KB_REFLECT(EnemyHealth) {
  t.Field("maxHealth", &EnemyHealth::maxHealth);
  t.Field("flashDuration", &EnemyHealth::flashDuration);
  t.Field("throwForce", &EnemyHealth::throwForce);
  t.Field("takeDamageAudio", &EnemyHealth::takeDamageAudio);
  t.Field("enemyParentObject", &EnemyHealth::enemyParentObject);
  t.Field("colorHit", &EnemyHealth::colorHit);
  t.Field("OnTakeDamage", &EnemyHealth::OnTakeDamage);
  t.Field("OnDeath", &EnemyHealth::OnDeath);
  t.Op("GetDamage", &EnemyHealth::GetDamage);
  t.Op("SetHealth", &EnemyHealth::SetHealth);
}

Signal<>& EnemyHealth::OnEnemyDeath() {
  // Built on the first call, so a listener can register from anywhere without depending on the
  // order in which source files set up their globals.
  static Signal<> signal;
  return signal;
}

void EnemyHealth::OnFirstFrame() {
  rigidbody2D = GetComponent<PhysicsBody>();
  SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
  if (!sprite) sprite = entity().GetComponentInChildren<SpriteRenderer>(true);
  renderer = sprite;
  animator = GetComponent<Animator>();
  if (sprite) colorNormal = sprite->GetColor();
  // Takes the maximum as it is now, including what EnemyConfigurator added at creation. A later
  // SetHealth does not reach this copy.
  currentHealth = maxHealth;
  player = engine().FindFirst<PlayerMovement>();
  shadowCaster2D = entity().GetComponentInParent<ShadowCaster2D>();
}

void EnemyHealth::GetDamage(int damage) {
  if (!isEnemyAlive) return;
  if (AudioSource* audio = takeDamageAudio.Get()) audio->Play();
  // Kept in a field so that a hit landing after the player is gone still knocks along the last
  // facing.
  if (PlayerMovement* p = player.Get()) playerFacing = p->entity().localScale().x;
  currentHealth = SaturatingAdd(currentHealth, -static_cast<std::int64_t>(damage));
  PhysicsBody* body = rigidbody2D.Get();
  if (body) body->SetVelocity({playerFacing * throwForce.x, throwForce.y});
  // Runs after the subtraction, so a health bar hooked up here reads the new value, on the killing
  // hit too.
  OnTakeDamage.Invoke();
  StartRoutine(Flash());
  // The flag is tested again because a listener of OnTakeDamage may itself call GetDamage and kill
  // the enemy; the death steps must then not run a second time.
  if (currentHealth <= 0 && isEnemyAlive) {
    OnEnemyDeath().Invoke();
    OnDeath.Invoke();
    // Fetched again, since the listeners just called may have removed the body. The sideways speed
    // is scaled from what it is now: a knock that left 3, with a force of 3, becomes 9.
    if ((body = rigidbody2D.Get())) body->SetVelocity({throwForce.x * body->Velocity().x, throwForce.y});
    isEnemyAlive = false;
    StartRoutine(Die());
  }
}

Routine EnemyHealth::Flash() {
  if (SpriteRenderer* sprite = renderer.Get()) sprite->SetColor(colorHit);
  co_await WaitSeconds(flashDuration);
  // Looked up again because the sprite may have gone during the wait.
  if (SpriteRenderer* sprite = renderer.Get()) sprite->SetColor(colorNormal);
}

Routine EnemyHealth::Die() {
  if (Animator* anim = animator.Get()) anim->SetTrigger("isDeath");
  if (EnemyMovement* movement = GetComponent<EnemyMovement>()) movement->SetEnabled(false);
  for (Collider* c : entity().GetComponents<Collider>()) c->SetEnabled(false);
  // The body keeps its box, so it lies on the ground instead of falling through it.
  if (BoxCollider* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
  co_await WaitSeconds(kCorpseSeconds);
  // Resolved after the wait, so no raw pointer is held across three seconds in which the parent
  // could vanish.
  Entity* gone = enemyParentObject.Get();
  engine().Remove(gone ? *gone : entity());
}

}  // namespace kb
