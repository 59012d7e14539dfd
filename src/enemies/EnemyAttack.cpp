/*
 * Carries a strike through three calls that share isAttacking: StartAttack sets it, PerformAttack
 * acts only while it is set and FinishAttack clears it. Until FinishAttack arrives, further
 * requests to start are turned down. The cooldown is counted from the start of the strike, so it
 * runs alongside the clip and not after it.
 */
#include "enemies/EnemyAttack.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerHealth.h"

namespace kb {

namespace {
constexpr float kRecoverySeconds = 1.0f;  // game time after a finished strike
}  // namespace

KB_REFLECT(EnemyAttack) {
  t.Field("attackSFX", &EnemyAttack::attackSFX);
  t.Field("attackPoint", &EnemyAttack::attackPoint);
  t.Field("attackRange", &EnemyAttack::attackRange);
  t.Field("playerLayers", &EnemyAttack::playerLayers);
  t.Field("attackDamage", &EnemyAttack::attackDamage);
  t.Field("attackCooldown", &EnemyAttack::attackCooldown);
  t.Op("StartAttack", &EnemyAttack::StartAttack);
  t.Op("PerformAttack", &EnemyAttack::PerformAttack);
  t.Op("FinishAttack", &EnemyAttack::FinishAttack);
  t.Op("SetDamage", &EnemyAttack::SetDamage);
}

void EnemyAttack::OnFirstFrame() {
  animator = GetComponent<Animator>();
  audioSource = GetComponent<AudioSource>();
  // Room for eight colliders is set aside once, so an ordinary strike need not allocate.
  hits_.reserve(8);
}

void EnemyAttack::StartAttack() {
  if (isAttacking) return;
  const double now = engine().time().time;
  if (now < nextAttackTime) return;
  isAttacking = true;
  if (Animator* anim = animator.Get()) anim->SetTrigger("isAttacking");
  // With a cooldown of 2, a strike begun at 10.0 blocks others until 12.0, even if its clip ends
  // at 10.8.
  nextAttackTime = static_cast<float>(now + attackCooldown);
}

void EnemyAttack::PerformAttack() {
  if (!isAttacking) return;
  if (AudioSource* audio = audioSource.Get(); audio && attackSFX) audio->PlayOneShot(attackSFX);
  // Comes after the sound, so the blow is heard even when there is no physics world to test.
  if (!engine().physics) return;
  const Entity* point = attackPoint.Get();
  const Vec2 centre = point ? point->Position() : entity().Position();
  engine().physics->OverlapCircle(centre, attackRange, playerLayers, hits_);
  // One call per collider: a second collider of the ninja meets its hurt cooldown.
  for (Collider* c : hits_) {
    Entity& target = c->entity();
    // The layer mask can also let through other entities that share the player's layers; the tag
    // sorts them out.
    if (!target.CompareTag("Player")) continue;
    if (PlayerHealth* health = target.GetComponent<PlayerHealth>()) health->TakeDamage(attackDamage);
  }
  // Drops the raw pointers now, since their colliders may be gone by the next strike.
  hits_.clear();
}

void EnemyAttack::FinishAttack() {
  // Cleared at once, while the animator's flags wait for the recovery; in between only
  // nextAttackTime holds back a new strike.
  isAttacking = false;
  StartRoutine(CoolDownAfterAttack());
}

Routine EnemyAttack::CoolDownAfterAttack() {
  co_await WaitSeconds(kRecoverySeconds);
  if (Animator* anim = animator.Get()) {
    anim->SetBool("isAttacking", false);
    anim->SetBool("isWalking", false);
  }
}

}  // namespace kb
