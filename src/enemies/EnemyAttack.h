#pragma once
// A melee strike with a cooldown. The enemy's movement asks for a strike while the ninja
// is within reach; the request starts the attack clip, whose events call PerformAttack
// at the blow (the circle around `attackPoint` is tested against the ninja) and
// FinishAttack at its end (a one-second recovery follows).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class AudioClip;
class AudioSource;
class Collider;

class EnemyAttack : public Component {
 public:
  Ref<Animator> animator;
  Ref<AudioSource> audioSource;
  std::shared_ptr<AudioClip> attackSFX;
  /// Centre of the strike's circle; the enemy itself when empty.
  Ref<Entity> attackPoint;
  /// Radius of the strike's circle, and the reach at which the movement asks to strike.
  float attackRange = 0.0f;
  LayerMask playerLayers;
  int attackDamage = 0;
  bool isAttacking = false;
  float attackCooldown = 2.0f;  // game seconds from one strike's start to the next
  float nextAttackTime = 0.0f;  // game time

  /// Starts a strike unless one is under way or the cooldown has not run out.
  void StartAttack();
  /// The blow: hurts the ninja inside the circle. Ignored when no strike is under way.
  void PerformAttack();
  /// The end of the strike.
  void FinishAttack();
  void SetDamage(int damageAmount) { attackDamage = damageAmount; }
  int GetDamage() const { return attackDamage; }

  void OnFirstFrame() override;

 private:
  Routine CoolDownAfterAttack();

  std::vector<Collider*> hits_;
};

}  // namespace kb
