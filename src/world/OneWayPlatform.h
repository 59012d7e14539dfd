#pragma once
// A platform the ninja drops through by holding down while standing on it: the ninja's
// colliders ignore this platform's box for disableColliderTime seconds, then meet it
// again.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class BoxCollider;
class PlayerMovement;

class OneWayPlatform : public Component {
 public:
  float disableColliderTime = 1.0f;
  Ref<PlayerMovement> playerMovement;
  bool playerOnPlatform = false;
  Ref<BoxCollider> collider;

  void OnCreate() override;
  void OnFrame() override;
  void OnCollisionBegin(const Collision& collision) override;
  void OnCollisionEnd(const Collision& collision) override;

 private:
  Routine DisableCollision();
};

}  // namespace kb
