#include "player/PlayerHealth.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/LevelBounds.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/PhysicsBody.h"
#include "player/Checkpoint.h"
#include "player/PlayerAttacking.h"
#include "player/PlayerMovement.h"
#include "presentation/AudioManager.h"
#include "screens/PlayerDeathUI.h"
#include "screens/PlayerStatusUI.h"
#include "progression/PlayerStats.h"

namespace kb {

namespace {
constexpr int kHazardDamage = 10000000;  // kills from any health
constexpr int kHealSoundIndex = 4;
// How far below the level's lowest edge a falling ninja is lost, in units: out of every
// view by then, the whole body under the bottom of the camera area.
constexpr float kFallOutDepth = 2.0f;
}  // namespace

KB_REFLECT(PlayerHealth) {
  t.Field("damageCooldownTime", &PlayerHealth::damageCooldownTime);
  t.Field("hurtClips", &PlayerHealth::hurtClips);
  t.Field("deathSFX", &PlayerHealth::deathSFX);
  t.Field("damageBloodParticles", &PlayerHealth::damageBloodParticles);
  t.Field("playerStats", &PlayerHealth::playerStats);
  t.Op("TakeDamage", &PlayerHealth::TakeDamage);
  t.Op("Heal", &PlayerHealth::Heal);
  t.Op("OnDeathAnimationComplete", &PlayerHealth::OnDeathAnimationComplete);
  t.Op("ReaspawnAtCheckpoint", &PlayerHealth::ReaspawnAtCheckpoint);
  t.Op("ResetPlayerState", &PlayerHealth::ResetPlayerState);
}

int PlayerHealth::MaxHealth() const { return playerStats ? playerStats->maxHealth : 0; }

void PlayerHealth::OnFirstFrame() {
  body_ = GetComponent<PhysicsBody>();
  animator_ = GetComponent<Animator>();
  capsule_ = GetComponent<CapsuleCollider>();
  audio_ = GetComponent<AudioSource>();
  rope_ = GetComponent<DistanceJoint>();
  currentHealth = engine().store().GetInt(PlayerStats::MaxHealthKey, MaxHealth());
  Rect level;
  hasLevelBottom_ = FindLevelBounds(engine(), level);
  levelBottom_ = level.y;
  RefreshHealthDisplay();
}

void PlayerHealth::OnFrame() {
  if (!isPlayerAlive || !hasLevelBottom_ || entity().Position().y >= levelBottom_ - kFallOutDepth) return;
  // A swing on the rope may dip below a chasm's rim and come up again; letting go there is the fall.
  if (const DistanceJoint* rope = rope_.Get(); rope && rope->enabled()) return;
  FellOutOfLevel();
}

// Below the level there is nothing left to land on: the fall kills as a hazard does, and
// even a ninja still blinking from a hit, whose cooldown would only let it fall for ever.
void PlayerHealth::FellOutOfLevel() {
  char at[64];
  std::snprintf(at, sizeof at, "(%.2f, %.2f)", static_cast<double>(entity().Position().x),
                static_cast<double>(entity().Position().y));
  Log::Info(std::string("the player fell out of the level at ") + at);
  if (cooldown_ != 0) {
    StopRoutine(cooldown_);
    cooldown_ = 0;
  }
  isOnCooldown = false;
  TakeDamage(kHazardDamage);
}

// A cooldown whose routine ended with the entity (deactivated) must not leave the player
// invulnerable for good.
void PlayerHealth::OnDisable() {
  if (cooldown_ != 0) {
    StopRoutine(cooldown_);
    cooldown_ = 0;
    isOnCooldown = false;
  }
}

Routine PlayerHealth::Cooldown() {
  isOnCooldown = true;
  co_await WaitSeconds(damageCooldownTime);
  isOnCooldown = false;
  cooldown_ = 0;
}

void PlayerHealth::TakeDamage(int damageValue) {
  if (!isPlayerAlive || isOnCooldown) return;
  if (Animator* animator = animator_.Get()) animator->SetTrigger("isHurt");
  if (AudioSource* audio = audio_.Get(); audio && !hurtClips.empty()) {
    const int index = engine().random().Range(0, static_cast<int>(hurtClips.size()));
    audio->PlayOneShot(hurtClips[static_cast<size_t>(index)]);
  }
  currentHealth = SaturatingAdd(currentHealth, -static_cast<long long>(damageValue));
  if (ParticleEffect* blood = damageBloodParticles.Get()) blood->Play();
  if (cooldown_ != 0) StopRoutine(cooldown_);
  cooldown_ = StartRoutine(Cooldown());
  if (currentHealth <= 0) {
    currentHealth = 0;
    if (Animator* animator = animator_.Get()) animator->ResetTrigger("isHurt");
    Die();
  }
  RefreshHealthDisplay();
}

void PlayerHealth::Die() {
  if (!isPlayerAlive) return;
  if (Animator* animator = animator_.Get()) {
    animator->SetTrigger("isDeath");
    animator->SetBool("isAttacking", false);
  }
  isPlayerAlive = false;
  if (PlayerAttacking* attacking = GetComponent<PlayerAttacking>()) attacking->SetEnabled(false);
  if (AudioSource* audio = audio_.Get(); audio && deathSFX) audio->PlayOneShot(deathSFX);
  if (PhysicsBody* body = body_.Get()) {
    body->SetBodyType(BodyType::Static);
    body->SetMass(0.0f);
  }
  if (PlayerMovement* movement = GetComponent<PlayerMovement>()) movement->SetEnabled(false);
  if (CapsuleCollider* capsule = capsule_.Get()) capsule->SetEnabled(false);
}

void PlayerHealth::OnTriggerEnter(Collider& other) {
  if (other.entity().layer() == engine().project().LayerIndex("Hazards")) TakeDamage(kHazardDamage);
}

void PlayerHealth::Heal(int healAmount) {
  currentHealth = std::min(SaturatingAdd(currentHealth, healAmount), MaxHealth());
  RefreshHealthDisplay();
  if (AudioManager* audio = AudioManager::instance) audio->PlaySFX(kHealSoundIndex);
}

void PlayerHealth::OnDeathAnimationComplete() {
  if (PlayerDeathUI* deathUI = engine().FindFirst<PlayerDeathUI>()) {
    deathUI->EnableDeathScreen();
    return;
  }
  // A scene without a death screen (a sandbox) would leave the player frozen for good:
  // start it over instead.
  Log::Info("no death screen in this scene; restarting it");
  engine().SetTimeScale(1.0f);
  engine().LoadScene(engine().ActiveSceneIndex());
}

void PlayerHealth::ReaspawnAtCheckpoint() { Checkpoint::RespawnPlayerAtCheckpoint(entity()); }

void PlayerHealth::ResetPlayerState() {
  isPlayerAlive = true;
  currentHealth = MaxHealth();
  if (PlayerMovement* movement = GetComponent<PlayerMovement>()) movement->SetEnabled(true);
  if (CapsuleCollider* capsule = capsule_.Get()) capsule->SetEnabled(true);
  if (PlayerAttacking* attacking = GetComponent<PlayerAttacking>()) attacking->SetEnabled(true);
  if (PhysicsBody* body = body_.Get()) {
    body->SetBodyType(BodyType::Dynamic);
    body->SetVelocity({0.0f, 0.0f});
    body->SetMass(1.0f);
  }
  if (Animator* animator = animator_.Get()) {
    animator->ResetTrigger("isDeath");
    animator->ResetTrigger("isHurt");
    animator->SetBool("isRunning", false);
    animator->SetBool("isAttacking", false);
    animator->SetBool("isJumping", false);
    animator->SetBool("isClimbing", false);
    animator->ResetTrigger("isThrowingSuriken");
    animator->Play("Idle");
  }
  if (PlayerStatusUI* status = PlayerStatusUI::instance) {
    status->UpdateShurikensUI();
    status->UpdateHealthUI();
  }
  Log::Info("ResetPlayerState");
}

void PlayerHealth::RefreshHealthDisplay() {
  if (PlayerStatusUI* status = PlayerStatusUI::instance) status->UpdateHealthUI();
}

}  // namespace kb
