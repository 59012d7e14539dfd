#pragma once
// The boss arena's entrance. The boss stands asleep until the ninja walks in; then the
// gate shuts behind the ninja, the boss wakes and the ninja's movement is frozen until
// the scene's own hook gives it back (the gate clip's end calls EnablePlayerMovement).
// The entrance fires once: its collider stays off while the fight goes on.
//
// A ninja who falls in the shut arena and comes back at a checkpoint lit before the gate
// shut is outside it, with no way in: the arena then opens again and waits as it did at
// the start (the boss asleep at its post, wounds kept; the entrance armed once more), so
// walking in starts the fight over. Coming back at a checkpoint lit inside the arena
// resumes the fight behind the shut gate.

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class EnemyMovement;
class PlayerHealth;

class ActivateGatesTrigger : public Component {
 public:
  Ref<Animator> gateAnimator;
  bool gateClosed = false;
  Ref<EnemyMovement> enemyMovement;
  /// Runs when the arena opens again for a ninja who came back outside it (a level puts
  /// its own music back, say).
  EventHook onReopened;

  /// Opens the arena (the boss arena manager calls this once the enemies are down).
  void OpenGate();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void CloseGate();
  void ReopenForAReturn();

  Ref<PlayerHealth> playerHealth_;
  bool playerDown_ = false;     // the ninja fell while the gate was shut
  Vec3 checkpointAtClosing_;    // the respawn point when the gate shut
  Vec2 bossPost_;               // where the sleeping enemy stood, and its facing
  Vec3 bossScale_;
};

}  // namespace kb
