#pragma once
// Shuriken throws from the stock the player carries: a press starts the throw animation
// while the stock lasts, and the animation's SpawnSuriken creates the shuriken, pays
// for it and sends it the way the player faces.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "player/PlayerInput.h"

namespace kb {

class Animator;
class Entity;
class PlayerInventory;
class Template;

class PlayerThrowSuriken : public Component {
 public:
  static constexpr const char* IsThrowingSuriken = "isThrowingSuriken";
  static constexpr int kThrowSoundIndex = 11;

  std::shared_ptr<Template> surikenPrefab;
  Ref<Entity> surikenSpawnPosition;
  std::shared_ptr<PlayerInventory> playerInventory;
  std::unique_ptr<PlayerInput> playerInput;

  void ThrowSuriken();
  void SpawnSuriken();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnRemove() override;

 private:
  int Stock() const;

  Ref<Animator> animator_;  // a sibling that may be removed while the ninja lives
};

}  // namespace kb
