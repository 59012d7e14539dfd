#pragma once
// A simple walker: it moves at a constant signed speed and turns round whenever any
// collider leaves one of its trigger areas (a probe that hangs over the ground ahead
// turns it at the end of its ledge).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PhysicsBody;

class EnemyMovementOnColliders : public Component {
 public:
  float moveSpeed = 0.0f;  // units per second; positive moves right
  Ref<PhysicsBody> rigidbody2D;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerLeave(Collider& other) override;
};

}  // namespace kb
