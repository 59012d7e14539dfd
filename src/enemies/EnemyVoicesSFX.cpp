#include "enemies/EnemyVoicesSFX.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

namespace {
constexpr float kVoiceInterval = 4.0f;  // game seconds between lines
}  // namespace

KB_REFLECT(EnemyVoicesSFX) {
  t.Field("voiceSFX", &EnemyVoicesSFX::voiceSFX);
  t.Field("audioSource", &EnemyVoicesSFX::audioSource);
}

void EnemyVoicesSFX::OnFirstFrame() {
  if (loop_ == 0) loop_ = StartRoutine(PlayRandomVoiceSFX());
}

// Switching the entity off ends the chatter; switched on again, the enemy talks again.
void EnemyVoicesSFX::OnEnable() {
  if (HasStarted() && loop_ == 0) loop_ = StartRoutine(PlayRandomVoiceSFX());
}

Routine EnemyVoicesSFX::PlayRandomVoiceSFX() {
  struct Forget {
    Ref<EnemyVoicesSFX> owner;
    ~Forget() {
      if (EnemyVoicesSFX* v = owner.Get()) v->loop_ = 0;
    }
  } forget{this};
  for (;;) {
    co_await WaitSeconds(kVoiceInterval);
    // An enemy without voice lines stays quiet.
    if (voiceSFX.empty()) continue;
    const int index = engine().random().Range(0, static_cast<int>(voiceSFX.size()));
    if (AudioSource* source = audioSource.Get()) source->PlayOneShot(voiceSFX[static_cast<size_t>(index)]);
  }
}

}  // namespace kb
