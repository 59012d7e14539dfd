#pragma once
// A hay stack to hide in. While the ninja stands in its trigger area the stealth button
// shows and the ninja's strikes deal the hay stack's damage, hidden or not; leaving
// hides the button, ends stealth and brings the normal damage back.
//
// The hay stack's damage is held by PlayerAttacking for as long as the ninja stays and
// is never saved: a restart, a return to the menu, a quit or a crash inside a hay stack
// leave the stored "PlayerDamage" as it was.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PlayerAttacking;

class StealthHayStack : public Component {
 public:
  int damageFromHayStack = 500;
  /// The scene's first PlayerAttacking, found on the first frame.
  Ref<PlayerAttacking> playerAttacking;
  /// The ninja's damage on the first frame, in force again once it leaves.
  int normalDamage = 0;

  void OnFirstFrame() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 private:
  void PlayerEntered(Entity& player);
  void PlayerLeft(Entity& player);

  Ref<Entity> player_;       // the ninja while it is inside
  int playerColliders_ = 0;  // the ninja's colliders inside the area
  bool engaged_ = false;     // the button was shown and the damage switched for this visit
};

}  // namespace kb
