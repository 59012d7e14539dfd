#pragma once
// A sakura coin: the player's touch pays one or two coins at random, once, with a
// sparkle, the coin sound and the status display refreshed; then the coin is gone.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Entity;
class ParticleEffect;
class PlayerInventory;

class SakuraCoinPickup : public Component {
 public:
  /// Set at collection to what was paid; a value from the scene has no effect.
  int amount = 0;
  std::shared_ptr<PlayerInventory> playerInventory;
  Ref<ParticleEffect> particleSystem;
  /// The visible coin, removed at collection (unset: the whole pickup).
  Ref<Entity> sakuraCoinGameObject;
  bool isPickedUp = false;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
