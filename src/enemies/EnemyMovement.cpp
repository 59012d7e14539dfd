/*
 * Chooses between patrol and chase on each frame. After the checks for a dead player and a dead
 * enemy, a raycast decides: a visible player leads to ChasePlayer, which moves the body by
 * position and asks EnemyAttack to strike, while Patrol moves it by velocity between two limits.
 * At a limit the WaitBeforeMoving routine holds the enemy; isWaiting and currentWaitCoroutine mark
 * that pause, and a chase cancels it. The limits and components come from the first frame.
 */
#include "enemies/EnemyMovement.h"

#include <cmath>

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyHealth.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerHealth.h"

namespace kb {

namespace {
constexpr float kWalkingSpeed = 0.01f;      // below it the walk clip stops
// Compared with a squared length, so it stands for a step of 0.00001 units.
constexpr float kMinStepSquared = 1e-10f;   // chase steps shorter than this are skipped
constexpr int kShortestPause = 1;           // whole seconds at a patrol end
constexpr int kLongestPause = 4;

/// From `from` toward `to` by at most `step`, landing on `to` when it is closer.
Vec2 MoveTowards(Vec2 from, Vec2 to, float step) {
  const Vec2 d{to.x - from.x, to.y - from.y};
  const float dist = std::sqrt(d.x * d.x + d.y * d.y);
  // Equal points return early, since the division below needs a distance above zero. From x 0
  // toward x 10, a step of 0.5 gives 0.5; with only 0.3 left it lands on the target.
  if (dist == 0.0f || (step >= 0.0f && dist <= step)) return to;
  return {from.x + d.x / dist * step, from.y + d.y / dist * step};
}
}  // namespace

KB_REFLECT(EnemyMovement) {
  t.Field("moveSpeed", &EnemyMovement::moveSpeed);
  t.Field("chaseSpeed", &EnemyMovement::chaseSpeed);
  t.Field("detectionRange", &EnemyMovement::detectionRange);
  t.Field("minimumDistanceToPlayer", &EnemyMovement::minimumDistanceToPlayer);
  t.Field("playerLayer", &EnemyMovement::playerLayer);
  t.Field("distanceRight", &EnemyMovement::distanceRight);
  t.Field("distanceLeft", &EnemyMovement::distanceLeft);
  t.Field("movingRight", &EnemyMovement::movingRight);
  t.Op("FlipEnemyFacing", &EnemyMovement::FlipEnemyFacing);
  t.Op("StopMoving", &EnemyMovement::StopMoving);
}

void EnemyMovement::OnCreate() {
  if (!cachedPlayerHealth) cachedPlayerHealth = engine().FindFirst<PlayerHealth>();
  if (PlayerHealth* health = cachedPlayerHealth.Get()) playerTransform = &health->entity();
}

void EnemyMovement::OnFirstFrame() {
  rb2d = GetComponent<PhysicsBody>();
  animator = GetComponent<Animator>();
  skeletonAttack = GetComponent<EnemyAttack>();
  enemyHealth = GetComponent<EnemyHealth>();
  const Vec2 start = entity().Position();
  // The limits are fixed in the world and do not follow the enemy: a start at x 10 with 3 to the
  // left and 5 to the right patrols from 7 to 15.
  leftLimit = {start.x - distanceLeft, start.y};
  rightLimit = {start.x + distanceRight, start.y};
  // Replaces the entity found in OnCreate. From here on the position comes from the tagged entity,
  // while the alive check still uses the cached PlayerHealth.
  playerTransform = engine().FindWithTag("Player");
  // Range leaves out its end, so the added 1 lets a pause of 4 come up. It is drawn once, so this
  // enemy pauses equally long at both ends.
  waitingTime = static_cast<float>(engine().random().Range(kShortestPause, kLongestPause + 1));
}

void EnemyMovement::OnFrame() {
  PlayerHealth* playerHealth = cachedPlayerHealth.Get();
  if (!playerHealth || !playerHealth->isPlayerAlive) {
    // The ninja is down: stop reacting, keep whatever velocity the body has.
    isChasing = false;
    return;
  }
  if (EnemyHealth* health = enemyHealth.Get(); health && !health->isEnemyAlive) {
    SetAnimBool("isRunning", false);
    SetAnimBool("isWalking", false);
    if (PhysicsBody* body = rb2d.Get()) body->SetVelocity({0.0f, 0.0f});
    return;
  }
  if (CanSeePlayer(detectionRange)) {
    if (!isChasing) {
      isChasing = true;
      SetAnimBool("isRunning", true);
    }
    ChasePlayer();
  } else {
    if (isChasing) {
      isChasing = false;
      SetAnimBool("isRunning", false);
    }
    if (!isWaiting) Patrol();
  }
}

bool EnemyMovement::CanSeePlayer(float distance) const {
  const Entity* player = playerTransform.Get();
  if (!player || !engine().physics) return false;
  const Vec2 origin = entity().Position();
  const Vec2 target = player->Position();
  // The mask decides what the ray can meet. A wall hides the player only if its layer is in
  // playerLayer; the ray then stops at the wall and the tag test fails.
  const RaycastHit hit =
      engine().physics->Raycast(origin, {target.x - origin.x, target.y - origin.y}, distance, playerLayer);
  const Collider* seen = hit.collider.Get();
  return hit.hit && seen && seen->entity().CompareTag("Player");
}

void EnemyMovement::ChasePlayer() {
  // A pause stopped here never reaches its last line, so movingRight keeps its old value and the
  // patrol later resumes in the same direction. The handle must return to 0, because Patrol starts
  // a pause only then.
  if (currentWaitCoroutine != 0) {
    StopRoutine(currentWaitCoroutine);
    currentWaitCoroutine = 0;
  }
  isWaiting = false;
  const Entity* player = playerTransform.Get();
  PhysicsBody* body = rb2d.Get();
  if (!player) return;
  const Vec2 own = entity().Position();
  const Vec2 target = player->Position();
  // Height counts too: a player 3 across and 4 up is 5 away, although the chase closes only the
  // sideways part.
  const float d = std::hypot(target.x - own.x, target.y - own.y);
  if (d > minimumDistanceToPlayer && body) {
    const Vec2 from = body->Position();
    // The chase slides along the ground: it never changes the enemy's height.
    const Vec2 next = MoveTowards(from, {target.x, from.y}, chaseSpeed * engine().time().deltaTime);
    const float dx = next.x - from.x;
    const float dy = next.y - from.y;
    // Speed 4 over a 0.02 second frame is a step of 0.08, or 0.0064 squared, and passes. Straight
    // below the player the step is 0; without this test the comparison in the next line would turn
    // the enemy left.
    if (dx * dx + dy * dy >= kMinStepSquared) {
      FlipEnemyFacing(next.x > from.x);
      body->SetPosition(next);
    }
  }
  EnemyAttack* attack = skeletonAttack.Get();
  if (attack && d <= attack->attackRange) {
    attack->StartAttack();
    // The next frame that sees the player sets this again, so an enemy within reach asks for a
    // strike every frame and StartAttack turns down the early requests.
    isChasing = false;
    SetAnimBool("isRunning", false);
  } else if (d > detectionRange) {
    // Can happen even though the ray found the player: it may touch the near edge of a collider
    // whose centre lies beyond the range.
    isChasing = false;
    SetAnimBool("isRunning", false);
  }
}

void EnemyMovement::Patrol() {
  if (isWaiting) return;
  const float x = entity().Position().x;
  if (movingRight) {
    if (x >= rightLimit.x) {
      // The argument is the direction to take after the pause, so the right end passes false.
      if (currentWaitCoroutine == 0) currentWaitCoroutine = StartRoutine(WaitBeforeMoving(false));
    } else {
      MovePatrol(moveSpeed);
    }
  } else {
    if (x <= leftLimit.x) {
      if (currentWaitCoroutine == 0) currentWaitCoroutine = StartRoutine(WaitBeforeMoving(true));
    } else {
      MovePatrol(-moveSpeed);
    }
  }
}

void EnemyMovement::MovePatrol(float speed) {
  PhysicsBody* body = rb2d.Get();
  if (!body) return;
  // The vertical speed is passed through so that falling goes on during a patrol.
  body->SetVelocity({speed, body->Velocity().y});
  FlipEnemyFacing(speed > 0.0f);
  // Judged by the body's velocity and not by the wish to move, so a moveSpeed of 0 stops the walk
  // clip.
  SetAnimBool("isWalking", std::abs(body->Velocity().x) > kWalkingSpeed);
}

Routine EnemyMovement::WaitBeforeMoving(bool moveRightAfterWaiting) {
  // A pause cut short by anything but the chase (the entity switched off, say) must not
  // leave the enemy waiting for good: the guard clears the pause when the routine ends.
  struct PauseGuard {
    // A reference and not a plain pointer, because the routine can be destroyed after its
    // component has gone.
    Ref<EnemyMovement> owner;
    ~PauseGuard() {
      if (EnemyMovement* m = owner.Get()) {
        m->isWaiting = false;
        m->currentWaitCoroutine = 0;
      }
    }
  } guard{this};
  isWaiting = true;
  if (PhysicsBody* body = rb2d.Get()) body->SetVelocity({0.0f, 0.0f});
  SetAnimBool("isWalking", false);
  co_await WaitSeconds(waitingTime);
  // Turns only after the full wait. The guard then clears the pause, and the next Patrol call
  // heads the other way.
  movingRight = moveRightAfterWaiting;
}

void EnemyMovement::FlipEnemyFacing(bool right) {
  const Vec3 s = entity().localScale();
  // Flips only when the sign disagrees with the wanted side and keeps the size: 2 becomes -2.
  // Repeated calls with the same side change nothing.
  if ((right && s.x < 0.0f) || (!right && s.x > 0.0f)) entity().SetLocalScale({-s.x, s.y, 0.0f});
}

void EnemyMovement::StopMoving() {
  // Nothing in this class restores the speeds, so the stop lasts until they are set from outside.
  // Sight and strikes go on working.
  moveSpeed = 0.0f;
  chaseSpeed = 0.0f;
  if (PhysicsBody* body = rb2d.Get()) body->SetVelocity({0.0f, 0.0f});
}

void EnemyMovement::SetAnimBool(const char* name, bool value) {
  if (Animator* anim = animator.Get()) anim->SetBool(name, value);
}

}  // namespace kb
