#pragma once
// A hidden area behind a wall the ninja can walk through: the first time the ninja
// steps in, the secret's panel comes up, the secret sound plays and the trigger is gone,
// so it announces itself once.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Collider;
class Entity;

class SecretRoom : public Component {
 public:
  Ref<Entity> secretCanvasText;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
