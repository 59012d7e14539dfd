/*
 * Names the enemy states for reflection, starts in Idle and logs the current state on every frame.
 * No code here moves from one state to another by its own decision: a change comes through the
 * transition methods or the reflected field.
 */
#include "enemies/EnemyAI.h"

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemyMovement.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"

namespace kb {

// A state added to the enum needs a pair here and a case in OnFrame, or it stays without a name
// and without a log line.
template <>
struct EnumNames<EnemyState> {
  static std::vector<std::pair<const char*, EnemyState>> Get() {
    return {{"Idle", EnemyState::Idle},
            {"Patroling", EnemyState::Patroling},
            {"Chasing", EnemyState::Chasing},
            {"Attacking", EnemyState::Attacking},
            {"Death", EnemyState::Death}};
  }
};

KB_REFLECT(EnemyAI) {
  t.Field("currentState", &EnemyAI::currentState);
  t.Op("TransitionToState", &EnemyAI::TransitionToStateNumber);
}

void EnemyAI::OnFirstFrame() {
  enemyAttack = GetComponent<EnemyAttack>();
  enemyHealth = GetComponent<EnemyHealth>();
  enemyMovement = GetComponent<EnemyMovement>();
  animator = GetComponent<Animator>();
  target = engine().FindWithTag("Player");
  // Overrides a state loaded through the field or set by a transition before the first frame.
  currentState = EnemyState::Idle;
}

void EnemyAI::OnFrame() {
  // Logs even when nothing changed, so ten enemies write ten lines a frame.
  switch (currentState) {
    case EnemyState::Idle: Log::Info("Enemy is Idle"); break;
    case EnemyState::Patroling: Log::Info("Enemy is Patroling"); break;
    case EnemyState::Chasing: Log::Info("Enemy is Chasing"); break;
    case EnemyState::Attacking: Log::Info("Enemy is Attacking"); break;
    case EnemyState::Death: Log::Info("Enemy is Death"); break;
    default: break;  // a value outside the states writes nothing
  }
}

}  // namespace kb
