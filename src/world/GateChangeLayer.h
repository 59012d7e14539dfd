#pragma once
// Draws a gate in front of the ninja while the ninja passes through it, and back among
// the scenery once the ninja has left its area.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class SpriteRenderer;

class GateChangeLayer : public Component {
 public:
  Ref<SpriteRenderer> spriteRenderer;

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;
};

}  // namespace kb
