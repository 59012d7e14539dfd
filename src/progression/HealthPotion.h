#pragma once
// A one-shot potion: touched by a wounded player it heals a third of the maximum
// health (the heal sound comes with the heal) and is gone. At full health it stays;
// the first such touch says so with a puff and a sound, later ones say nothing.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Entity;
class ParticleEffect;
class PlayerHealth;
class PlayerStats;

class HealthPotion : public Component {
 public:
  /// Set at collection to the amount healed.
  int restoreHealthAmount = 0;
  std::shared_ptr<PlayerStats> playerStats;
  /// The visible potion, removed at collection (unset: the whole pickup).
  Ref<Entity> healingGameObject;
  Ref<ParticleEffect> particleSystemPicked;
  Ref<ParticleEffect> particleSystemFullHP;
  /// The scene's player health, found on the first frame.
  Ref<PlayerHealth> playerHealth;
  bool isPickedUp = false;
  bool isTriggered = false;

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
