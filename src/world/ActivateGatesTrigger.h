#pragma once
// The boss arena's entrance. The boss stands asleep until the ninja walks in; then the
// gate shuts behind the ninja, the boss wakes and the ninja's movement is frozen until
// the scene's own hook gives it back (the gate clip's end calls EnablePlayerMovement).
// The entrance fires once: its collider stays off for the rest of the level.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class EnemyMovement;

class ActivateGatesTrigger : public Component {
 public:
  Ref<Animator> gateAnimator;
  bool gateClosed = false;
  Ref<EnemyMovement> enemyMovement;

  /// Opens the arena (the boss arena manager calls this once the enemies are down).
  void OpenGate();

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void CloseGate();
};

}  // namespace kb
