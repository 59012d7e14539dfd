#pragma once
// A key gate. It opens for a ninja who carries a key once the last enemy count reported
// is exactly zero; otherwise the "Tip Canvas" hint shows while the ninja stands at it.
// Opening plays the sound and the "Opening" clip; the passage frees when that clip calls
// TurnOffColliders, which removes the blocking entity.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class AudioSource;

class GatesController : public Component {
 public:
  Ref<Entity> blockingMove;
  Ref<AudioSource> openGateAudioSFX;
  Ref<Entity> canvasGM;
  bool isGateOpened = false;
  Ref<Animator> animator;

  void Opening();
  void TurnOffColliders();

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;
};

}  // namespace kb
