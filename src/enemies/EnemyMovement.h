#pragma once
// Moves an enemy that fights: it patrols between two limits around where it started,
// pausing at each end, and while a sight ray reaches the ninja it slides toward it at
// its chase speed, keeps a minimum distance and asks its attack to strike once the ninja
// is within reach. It stops reacting while the ninja is down and stands still once the
// enemy itself is dead.

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class EnemyAttack;
class EnemyHealth;
class PhysicsBody;
class PlayerHealth;

class EnemyMovement : public Component {
 public:
  float moveSpeed = 2.0f;        // units per second, as velocity
  float chaseSpeed = 3.0f;       // units per second, as position steps
  float detectionRange = 5.0f;   // sight ray length; a chase beyond it gives up
  float minimumDistanceToPlayer = 1.5f;
  LayerMask playerLayer;
  Ref<Animator> animator;
  Ref<PhysicsBody> rb2d;
  Ref<EnemyAttack> skeletonAttack;
  float distanceRight = 5.0f;
  float distanceLeft = 5.0f;
  float waitingTime = 0.0f;      // whole seconds, 1 to 4, drawn once per enemy
  Vec2 leftLimit;
  Vec2 rightLimit;
  bool movingRight = true;
  bool isWaiting = false;
  RoutineHandle currentWaitCoroutine = 0;
  Ref<Entity> playerTransform;
  bool isChasing = false;
  Ref<EnemyHealth> enemyHealth;
  Ref<PlayerHealth> cachedPlayerHealth;

  /// Faces right for true, left for false (a horizontal scale of 0 stays as it is).
  void FlipEnemyFacing(bool movingRight);
  /// Stands the enemy still for good: both speeds and the velocity become 0.
  void StopMoving();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  bool CanSeePlayer(float distance) const;
  void ChasePlayer();
  void Patrol();
  void MovePatrol(float speed);
  Routine WaitBeforeMoving(bool moveRightAfterWaiting);
  void SetAnimBool(const char* name, bool value);
};

}  // namespace kb
