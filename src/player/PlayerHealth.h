#pragma once
// The player's hit points: damage with a short invulnerability after each hit, hazards,
// a fall out of the level, healing, death (the player freezes where it fell) and the
// reset to a fresh, living state when it respawns.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class AudioClip;
class AudioSource;
class CapsuleCollider;
class DistanceJoint;
class ParticleEffect;
class PhysicsBody;
class PlayerStats;

class PlayerHealth : public Component {
 public:
  int currentHealth = 0;
  bool isPlayerAlive = true;
  bool isOnCooldown = false;
  float damageCooldownTime = 1.0f;
  std::vector<std::shared_ptr<AudioClip>> hurtClips;
  std::shared_ptr<AudioClip> deathSFX;
  Ref<ParticleEffect> damageBloodParticles;
  std::shared_ptr<PlayerStats> playerStats;

  int GetPlayerCurrentHealth() const { return currentHealth; }
  void TakeDamage(int damageValue);
  void Heal(int healAmount);
  /// The end of the death animation: brings up the death screen.
  void OnDeathAnimationComplete();
  /// The death screen's checkpoint button.
  void ReaspawnAtCheckpoint();
  /// Alive, full health, body and controls back: the respawn.
  void ResetPlayerState();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Routine Cooldown();
  void Die();
  void FellOutOfLevel();
  void RefreshHealthDisplay();
  int MaxHealth() const;

  // Siblings on the player entity, found on the first frame; any of them may be
  // removed while the player lives.
  Ref<PhysicsBody> body_;
  Ref<Animator> animator_;
  Ref<CapsuleCollider> capsule_;
  Ref<AudioSource> audio_;
  Ref<DistanceJoint> rope_;  // the grappling rope: a ninja held by it is not lost
  RoutineHandle cooldown_ = 0;
  // The lowest edge of the level (its camera area, tile maps and solid ground), taken on
  // the first frame; a scene that draws no level has none and nobody falls out of it.
  bool hasLevelBottom_ = false;
  float levelBottom_ = 0.0f;
};

}  // namespace kb
