#pragma once
// An area that fades an ambient sound (a waterfall, the wind) out for good: anything
// entering starts a fade from the sound's present volume to silence over `fadeOutTime`
// seconds of game time; once silent, the sound's entity is removed. Each entry starts
// a fade of its own, so a second one finishes sooner.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace kb {

class AudioSource;
class Collider;

class TurnOffSound : public Component {
 public:
  Ref<AudioSource> audioSource;
  float fadeOutTime = 2.0f;

  void OnTriggerEnter(Collider& other) override;

 private:
  Routine FadeOut();
};

}  // namespace kb
