#pragma once
// A hidden area behind a wall the ninja can walk through: the first time the ninja
// steps in, the secret's panel comes up, the secret sound plays, `onFound` runs (a level
// lifts the rock that hid the nook, say) and the trigger is gone, so it announces itself once.

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Object.h"

namespace kb {

class Collider;
class Entity;

class SecretRoom : public Component {
 public:
  Ref<Entity> secretCanvasText;
  EventHook onFound;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
