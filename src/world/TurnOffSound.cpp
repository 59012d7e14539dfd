#include "world/TurnOffSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(TurnOffSound) {
  t.Field("audioSource", &TurnOffSound::audioSource);
  t.Field("fadeOutTime", &TurnOffSound::fadeOutTime);
}

void TurnOffSound::OnTriggerEnter(Collider&) { StartRoutine(FadeOut()); }

Routine TurnOffSound::FadeOut() {
  AudioSource* source = audioSource.Get();
  if (!source || source->volume <= 0.0f) co_return;
  const float startVolume = source->volume;
  for (;;) {
    source = audioSource.Get();
    if (!source || source->IsRemoved()) co_return;  // another fade got there first
    if (source->volume <= 0.0f) break;
    // No fade time means silence at once, not a division by zero.
    const float step = fadeOutTime > 0.0f ? startVolume * engine().time().deltaTime / fadeOutTime : startVolume;
    source->SetVolume(source->volume - step);
    co_await NextFrame();
  }
  engine().Remove(source->entity());
}

}  // namespace kb
