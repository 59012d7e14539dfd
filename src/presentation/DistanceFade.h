#pragma once
// Fades a looping sound with the ninja's distance from it (a wind zone's gust, a
// waterfall): full volume within fullRange, silent beyond silentRange, in between a
// straight fade. The sound keeps playing, so it never restarts when the ninja comes back.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class AudioSource;

class DistanceFade : public Component {
 public:
  Ref<AudioSource> source;
  float maxVolume = 1.0f;
  float fullRange = 2.0f;   // world units
  float silentRange = 8.0f; // world units

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  Ref<Entity> player_;
};

}  // namespace kb
