#pragma once
// A thrown shuriken: it takes its flight velocity once, at the first physics step after
// the launch, hurts the first enemy or breakable object its trigger meets with the
// player's shuriken damage, and goes on contact or once no camera sees it.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class PhysicsBody;
class PlayerStats;

class Suriken : public Component {
 public:
  float movingSpeed = 10.0f;  // units per second
  LayerMask enemyLayers;
  std::shared_ptr<PlayerStats> playerStats;
  Vec2 throwDirection;  // waiting to be applied; (0, 0) once it is

  /// Sets the flight direction (made unit length; a near-zero one gives none).
  void Launch(Vec2 direction);

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnBecameInvisible() override;

 private:
  int StoredDamage() const;

  Ref<PhysicsBody> body_;
};

}  // namespace kb
