#pragma once
// A flickering lantern or torch: every `blinkDelay` seconds of game time the light on
// this entity (or its first child light) takes a random intensity between the bounds,
// both ends included. A delay of 0 changes it once per frame; pausing freezes it.
// The flicker draws from a generator of its own, seeded from the run's seed, so a
// lantern never shifts the game's random sequence (loot, pauses of the guards, ...).

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"

namespace kb {

class Light2D;

class LightsBlink : public Component {
 public:
  float minRangeIntensity = 0.5f;
  float maxRangeIntensity = 2.0f;
  float blinkDelay = 0.2f;
  Ref<Light2D> lights;

  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  Routine Flicker();

  Random random_;
};

}  // namespace kb
