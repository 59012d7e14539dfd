#pragma once
// An enemy's behaviour state, kept as a record beside its movement, attack and health
// (which keep their own flags and never read it), and written to the log every frame.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class EnemyAttack;
class EnemyHealth;
class EnemyMovement;

enum class EnemyState : std::int32_t { Idle = 0, Patroling = 1, Chasing = 2, Attacking = 3, Death = 4 };

class EnemyAI : public Component {
 public:
  EnemyState currentState = EnemyState::Idle;
  Ref<EnemyAttack> enemyAttack;
  Ref<EnemyHealth> enemyHealth;
  Ref<EnemyMovement> enemyMovement;
  Ref<Animator> animator;
  Ref<Entity> target;

  void TransitionToState(EnemyState newState) { currentState = newState; }
  /// The same for event hooks, which pass the state's number.
  void TransitionToStateNumber(int newState) { currentState = static_cast<EnemyState>(newState); }

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace kb
