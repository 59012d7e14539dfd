#pragma once
// The katana: each press of Attack starts a swing and moves the three-step combo on
// (the animation controller picks the swing from "comboCounter"); the swing's clip
// strikes with PerformAttack at the blow and ends the attack with ResetAttack. A strike
// hits every enemy and breakable object inside a circle around the hit point, with the
// player's damage as the store keeps it.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Object.h"
#include "player/PlayerInput.h"

namespace kb {

class Animator;
class Collider;
class Entity;
class ParticleEffect;
class PlayerHealth;
class PlayerStats;

class PlayerAttacking : public Component {
 public:
  Ref<Entity> hitPoint;  // a child of the player: it mirrors with the facing
  LayerMask enemyLayers;
  float hitRange = 0.8f;  // units
  std::vector<Ref<ParticleEffect>> hitParticles;
  float comboTime = 1.0f;  // seconds within which the next press continues the combo
  float comboTimeCounter = 0.0f;
  int comboCounter = 0;
  bool isAttacking = false;
  std::shared_ptr<PlayerStats> playerStats;
  std::unique_ptr<PlayerInput> playerInput;

  void Attack();
  void PerformAttack();
  void ResetAttack();
  /// What a strike deals now: the hay stack's damage while the ninja stands in one,
  /// else the player's own.
  int GetPlayerDamage() const;
  /// Sets the damage in the shared stats and in the store, and saves it.
  void SetPlayerDamage(int damageAmount);
  /// A hay stack's damage for the strikes from now on until ClearHayStackDamage. It is
  /// held here only and never saved, so the stored damage stays the player's own
  /// whatever happens while the ninja is inside (a restart, a quit, a crash).
  void SetHayStackDamage(int damageAmount);
  void ClearHayStackDamage();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool PlayerAlive() const;
  int StoredDamage() const;
  void PlayHitParticles();

  Ref<Animator> animator_;  // a sibling that may be removed while the ninja lives
  Ref<PlayerHealth> health_;
  std::vector<Collider*> hits_;
  int hayStackDamage_ = 0;
  bool inHayStack_ = false;
};

}  // namespace kb
