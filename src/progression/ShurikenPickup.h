#pragma once
// A bundle of shurikens: the player's touch fills the pouch by `amount` up to its
// capacity and the bundle is gone (what does not fit is lost with it). With a full
// pouch the bundle stays for later; the first such touch says so with a sound and a
// puff, later ones say nothing.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Entity;
class ParticleEffect;
class PlayerInventory;

class ShurikenPickup : public Component {
 public:
  int amount = 0;
  std::shared_ptr<PlayerInventory> playerInventory;
  Ref<ParticleEffect> particleSystem;
  Ref<ParticleEffect> particleFull;
  /// The visible bundle, removed at collection (unset: the whole pickup).
  Ref<Entity> shurikenGameObject;
  bool isPickedUp = false;
  bool isTriggered = false;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
