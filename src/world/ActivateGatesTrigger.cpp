/*
 * Runs the boss arena's gate around one state, gateClosed. The first frame switches the boss's
 * movement off and records its place and scale; the player's entry shuts the gate, wakes the boss
 * and saves the current checkpoint position. While the gate is shut, OnFrame waits for a death
 * followed by a revival, then compares checkpoints to decide whether to reset the arena. A plain
 * OpenGate ends that watch without a reset.
 */
#include "world/ActivateGatesTrigger.h"

#include "enemies/EnemyHealth.h"
#include "enemies/EnemyMovement.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "player/Checkpoint.h"
#include "player/PlayerConfiguration.h"
#include "player/PlayerHealth.h"

namespace kb {

KB_REFLECT(ActivateGatesTrigger) {
  t.Field("gateAnimator", &ActivateGatesTrigger::gateAnimator);
  t.Field("gateClosed", &ActivateGatesTrigger::gateClosed);
  t.Field("onReopened", &ActivateGatesTrigger::onReopened);
  t.Op("OpenGate", &ActivateGatesTrigger::OpenGate);
}

void ActivateGatesTrigger::OnFirstFrame() {
  enemyMovement = engine().FindFirst<EnemyMovement>();
  if (EnemyMovement* m = enemyMovement.Get()) {
    m->SetEnabled(false);
    // Recorded before the gate has ever woken the boss, so that ReopenForAReturn can put it back
    // at this spot.
    bossPost_ = m->entity().Position();
    bossScale_ = m->entity().localScale();
  }
  if (Entity* player = engine().FindWithTag("Player")) playerHealth_ = player->GetComponentInChildren<PlayerHealth>(true);
}

void ActivateGatesTrigger::OnTriggerEnter(Collider& other) {
  if (!other.entity().CompareTag("Player") || gateClosed) return;
  if (!playerHealth_) playerHealth_ = other.entity().GetComponent<PlayerHealth>();  // a ninja placed later
  CloseGate();
  if (PlayerConfiguration* config = PlayerConfiguration::instance) config->DisablePlayerMovement();
}

void ActivateGatesTrigger::CloseGate() {
  if (Animator* a = gateAnimator.Get()) a->SetTrigger("closeGate");
  gateClosed = true;
  if (EnemyMovement* m = enemyMovement.Get()) m->SetEnabled(true);
  if (Collider* entrance = GetComponent<Collider>()) entrance->SetEnabled(false);
  // OnFrame compares against this position after a fall; playerDown_ is cleared with it so that an
  // earlier fall cannot count for this fight.
  checkpointAtClosing_ = Checkpoint::LastCheckpointPosition;
  playerDown_ = false;
}

void ActivateGatesTrigger::OpenGate() {
  gateClosed = false;
  if (Animator* a = gateAnimator.Get()) a->SetTrigger("openGate");
}

// Watches for the ninja's return from a fall while the gate is shut. A respawn point
// unchanged since the gate shut lies outside the arena; one lit since lies inside it.
void ActivateGatesTrigger::OnFrame() {
  if (!gateClosed) return;
  const PlayerHealth* health = playerHealth_.Get();
  if (!health) return;
  if (!health->isPlayerAlive) {
    playerDown_ = true;
    return;
  }
  // The player is alive here, so a set flag means this is the first frame after the return.
  // Clearing it makes the checkpoint comparison run once per fall.
  if (!playerDown_) return;
  playerDown_ = false;
  if (Checkpoint::LastCheckpointPosition == checkpointAtClosing_) ReopenForAReturn();
}

void ActivateGatesTrigger::ReopenForAReturn() {
  Log::Info("the boss arena opens again: the ninja is back outside it");
  // Also clears gateClosed, without which OnTriggerEnter would turn the player away at the
  // re-armed entrance.
  OpenGate();
  EnemyMovement* boss = enemyMovement.Get();
  // A boss without an EnemyHealth counts as alive and is reset too.
  const EnemyHealth* bossHealth = boss ? boss->GetComponent<EnemyHealth>() : nullptr;
  // A fallen boss leaves nothing to wait for: the arena just stays open.
  if (boss && (!bossHealth || bossHealth->isEnemyAlive)) {
    boss->SetEnabled(false);
    boss->entity().SetPosition(bossPost_);
    boss->entity().SetLocalScale(bossScale_);
    // The body and the animator are separate from the movement component, so leftover speed and
    // the run and walk flags are cleared by hand.
    if (PhysicsBody* body = boss->rb2d.Get()) body->SetVelocity({0.0f, 0.0f});
    if (Animator* a = boss->animator.Get()) {
      a->SetBool("isRunning", false);
      a->SetBool("isWalking", false);
    }
    if (Collider* entrance = GetComponent<Collider>()) entrance->SetEnabled(true);
  }
  onReopened.Invoke();
}

}  // namespace kb
