#pragma once
// A cave area: while the ninja is inside, the level's "GLOBAL LIGHT" drops to a quarter
// and the lanterns carry the scene; leaving restores it to full. A scene without a
// global light gets one (and says so in the log).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Collider;
class Entity;

class CavernLightManager : public Component {
 public:
  Ref<Entity> globalLight;

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 private:
  void SetGlobalIntensity(float value);
};

}  // namespace kb
