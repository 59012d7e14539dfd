#pragma once
// Contact damage: whatever carries a player health and enters this entity's trigger
// areas takes `hitDamage` (the ninja's own hurt cooldown spaces the hits).

#include "platform/core/Component.h"

namespace kb {

class EnemyHit : public Component {
 public:
  int hitDamage = 0;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
