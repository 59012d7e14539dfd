#include "world/ActivateGatesTrigger.h"

#include "enemies/EnemyMovement.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/Collider.h"
#include "player/PlayerConfiguration.h"

namespace kb {

KB_REFLECT(ActivateGatesTrigger) {
  t.Field("gateAnimator", &ActivateGatesTrigger::gateAnimator);
  t.Field("gateClosed", &ActivateGatesTrigger::gateClosed);
  t.Op("OpenGate", &ActivateGatesTrigger::OpenGate);
}

void ActivateGatesTrigger::OnFirstFrame() {
  enemyMovement = engine().FindFirst<EnemyMovement>();
  if (EnemyMovement* m = enemyMovement.Get()) m->SetEnabled(false);
}

void ActivateGatesTrigger::OnTriggerEnter(Collider& other) {
  if (!other.entity().CompareTag("Player") || gateClosed) return;
  CloseGate();
  if (PlayerConfiguration* config = PlayerConfiguration::instance) config->DisablePlayerMovement();
}

void ActivateGatesTrigger::CloseGate() {
  if (Animator* a = gateAnimator.Get()) a->SetTrigger("closeGate");
  gateClosed = true;
  if (EnemyMovement* m = enemyMovement.Get()) m->SetEnabled(true);
  if (Collider* entrance = GetComponent<Collider>()) entrance->SetEnabled(false);
}

void ActivateGatesTrigger::OpenGate() {
  gateClosed = false;
  if (Animator* a = gateAnimator.Get()) a->SetTrigger("openGate");
}

}  // namespace kb
