#include "presentation/AudioManager.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace kb {

AudioManager* AudioManager::instance = nullptr;

KB_REFLECT(AudioManager) {
  t.Field("music", &AudioManager::music);
  t.Field("sfx", &AudioManager::sfx);
  t.Field("katanaSFX", &AudioManager::katanaSFX);
  t.Op("PlaySFX", &AudioManager::PlaySFX);
  t.Op("PlayMusic", &AudioManager::PlayMusic);
  t.Op("PlayRandomKatanaSFX", &AudioManager::PlayRandomKatanaSFX);
}

void AudioManager::OnCreate() { instance = this; }

// A later scene without a manager must find none rather than a destroyed one.
void AudioManager::OnRemove() {
  if (instance == this) instance = nullptr;
}

void AudioManager::PlaySFX(int index) { Start(sfx, index, "sfx"); }

void AudioManager::PlayMusic(int index) { Start(music, index, "music"); }

void AudioManager::PlayRandomKatanaSFX() {
  if (katanaSFX.empty()) return;
  const int i = engine().random().Range(0, static_cast<int>(katanaSFX.size()));
  AudioSource* source = katanaSFX[static_cast<size_t>(i)].Get();
  if (!source || source->IsPlaying()) return;
  source->Play();
}

// A slot outside the list or an empty one is a fault of the level's data: say which
// and stay silent rather than read past the list.
void AudioManager::Start(const std::vector<Ref<AudioSource>>& slots, int index, const char* list) {
  if (index < 0 || index >= static_cast<int>(slots.size())) {
    Log::Error("AudioManager on '" + entity().name() + "': no " + list + " slot " + std::to_string(index) +
               " (it has " + std::to_string(slots.size()) + ")");
    return;
  }
  AudioSource* source = slots[static_cast<size_t>(index)].Get();
  if (!source) {
    Log::Error("AudioManager on '" + entity().name() + "': " + list + " slot " + std::to_string(index) +
               " has no audio source");
    return;
  }
  source->Play();
}

}  // namespace kb
