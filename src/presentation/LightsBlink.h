#pragma once
// A flickering lantern or torch: every `blinkDelay` seconds of game time the light on
// this entity (or its first child light) takes a random intensity between the bounds,
// both ends included. A delay of 0 changes it once per frame; pausing freezes it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace kb {

class Light2D;

class LightsBlink : public Component {
 public:
  float minRangeIntensity = 0.5f;
  float maxRangeIntensity = 2.0f;
  float blinkDelay = 0.2f;
  Ref<Light2D> lights;

  void OnFirstFrame() override;

 private:
  Routine Flicker();
};

}  // namespace kb
