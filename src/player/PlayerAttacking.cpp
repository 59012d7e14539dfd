/*
 * Turns attack presses into animation state and the animation's strikes into damage. Attack only
 * sets animator parameters and the combo counters; PerformAttack, a separate operation, does the
 * circle query and deals the damage, and ResetAttack clears the attack state. The input wrapper is
 * made in OnCreate, so that OnEnable can subscribe to it, and OnDisable undoes that subscription.
 * A hay stack's damage, while set, takes precedence over both the store and the shared stats.
 */
#include "player/PlayerAttacking.h"

#include "enemies/Destructible.h"
#include "enemies/EnemyHealth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerHealth.h"
#include "presentation/AudioManager.h"
#include "progression/PlayerStats.h"

namespace kb {

namespace {
constexpr size_t kExpectedHits = 16;  // room for a crowded strike without allocating
}  // namespace

KB_REFLECT(PlayerAttacking) {
  t.Field("hitPoint", &PlayerAttacking::hitPoint);
  t.Field("enemyLayers", &PlayerAttacking::enemyLayers);
  t.Field("hitRange", &PlayerAttacking::hitRange);
  t.Field("hitParticles", &PlayerAttacking::hitParticles);
  t.Field("comboTime", &PlayerAttacking::comboTime);
  t.Field("playerStats", &PlayerAttacking::playerStats);
  t.Op("Attack", &PlayerAttacking::Attack);
  t.Op("PerformAttack", &PlayerAttacking::PerformAttack);
  t.Op("ResetAttack", &PlayerAttacking::ResetAttack);
  t.Op("SetPlayerDamage", &PlayerAttacking::SetPlayerDamage);
  t.Op("SetHayStackDamage", &PlayerAttacking::SetHayStackDamage);
  t.Op("ClearHayStackDamage", &PlayerAttacking::ClearHayStackDamage);
}

void PlayerAttacking::OnCreate() {
  playerInput = PlayerInput::Create(engine());
  hits_.reserve(kExpectedHits);
}

void PlayerAttacking::OnEnable() {
  if (!playerInput) return;
  auto player = playerInput->Player();
  player.Enable();
  // The listener captures this and is keyed by it, so OnDisable can remove exactly this one;
  // without the removal each further enable would add another Attack per press.
  player.Attack().performed.Add([this](const InputActionContext&) { Attack(); }, this);
}

void PlayerAttacking::OnDisable() {
  if (!playerInput) return;
  auto player = playerInput->Player();
  player.Attack().performed.RemoveKey(this);
  player.Disable();
}

void PlayerAttacking::OnFirstFrame() {
  animator_ = GetComponent<Animator>();
  health_ = GetComponent<PlayerHealth>();
}

// An entity without a PlayerHealth, or one whose health was removed, counts as alive and can still
// attack.
bool PlayerAttacking::PlayerAlive() const {
  const PlayerHealth* health = health_.Get();
  return !health || health->isPlayerAlive;
}

// The counter keeps falling below zero when no press comes; Attack only tests whether it is above
// zero. It stands still while the player is dead.
void PlayerAttacking::OnFrame() {
  if (PlayerAlive()) comboTimeCounter -= engine().time().deltaTime;
}

void PlayerAttacking::Attack() {
  if (!PlayerAlive()) return;
  isAttacking = true;
  if (animator_) {
    animator_->SetBool("isAttacking", true);
    // The controller sees the step left by the previous press; the advance follows.
    animator_->SetInt("comboCounter", comboCounter);
  }
  // A press inside the window steps 0, 1, 2 and back to 0; a late one restarts at 0. From rest,
  // five quick presses without a reset leave 0, 1, 2, 0, 1 here, while the animator is sent 0, 0,
  // 1, 2, 0.
  if (comboTimeCounter > 0.0f) comboCounter = comboCounter >= 2 ? 0 : comboCounter + 1;
  else comboCounter = 0;
  comboTimeCounter = comboTime;
}

void PlayerAttacking::ResetAttack() {
  isAttacking = false;
  comboCounter = 0;
  if (animator_) {
    animator_->SetBool("isAttacking", false);
    animator_->SetInt("comboCounter", 0);
  }
}

// The store's value wins over the shared stats, which serve only as the default for the lookup.
int PlayerAttacking::StoredDamage() const {
  if (inHayStack_) return hayStackDamage_;
  return engine().store().GetInt(PlayerStats::DamageKey, playerStats ? playerStats->damage : 0);
}

void PlayerAttacking::PlayHitParticles() {
  // An empty list has no valid index to draw, so it must be ruled out before the random pick.
  if (hitParticles.empty()) return;
  const int index = engine().random().Range(0, static_cast<int>(hitParticles.size()));
  if (ParticleEffect* effect = hitParticles[static_cast<size_t>(index)].Get()) effect->Play();
}

void PlayerAttacking::PerformAttack() {
  if (AudioManager* audio = AudioManager::instance) audio->PlayRandomKatanaSFX();
  if (!engine().physics) return;
  const Entity* point = hitPoint.Get();
  const Vec2 centre = point ? point->Position() : entity().Position();
  engine().physics->OverlapCircle(centre, hitRange, enemyLayers, hits_);
  // A hit removes entities only at the end of the frame, so every collider found is
  // still there while the list is walked; each is read through its id all the same.
  for (Collider* found : hits_) {
    Ref<Collider> hit(found);
    if (!hit) continue;
    Entity& target = hit->entity();
    Log::Info("hit " + target.name());
    // The two checks are independent: a target with both components takes the damage through each,
    // with a particle effect for each.
    if (Destructible* destructible = target.GetComponent<Destructible>()) {
      PlayHitParticles();
      destructible->GetDamage(StoredDamage());
    }
    if (EnemyHealth* enemy = target.GetComponent<EnemyHealth>()) {
      PlayHitParticles();
      enemy->GetDamage(StoredDamage());
    }
  }
}

// Reads the shared stats where StoredDamage reads the store; SetPlayerDamage writes both, which
// keeps the two answers in step.
int PlayerAttacking::GetPlayerDamage() const {
  if (inHayStack_) return hayStackDamage_;
  return playerStats ? playerStats->damage : 0;
}

void PlayerAttacking::SetHayStackDamage(int damageAmount) {
  hayStackDamage_ = damageAmount;
  // The flag, not the amount, marks the hay stack as active, so a damage of 0 is still a valid
  // override.
  inHayStack_ = true;
}

void PlayerAttacking::ClearHayStackDamage() { inHayStack_ = false; }

void PlayerAttacking::SetPlayerDamage(int damageAmount) {
  if (playerStats) playerStats->damage = damageAmount;
  engine().store().SetInt(PlayerStats::DamageKey, damageAmount);
  engine().store().Flush();
}

}  // namespace kb
