#include "platform/audio/AudioClip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/audio/AudioChunk.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFileInfo.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"

namespace kb {

namespace {
constexpr int kMaxPitchedCopies = 8;  // per clip; copies still playing stay alive on their voices

int PitchKey(float pitch) { return static_cast<int>(std::lround(pitch * 100.0f)); }  // hundredths
}  // namespace

struct AudioClip::Impl {
  std::string path;
  AudioFileInfo info;
  std::shared_ptr<AudioChunk> base;                    // pitch 1; null when silent
  std::map<int, std::shared_ptr<AudioChunk>> pitched;  // by PitchKey
};

AudioClip::AudioClip() : impl_(std::make_unique<Impl>()) {}
AudioClip::~AudioClip() = default;

const std::string& AudioClip::path() const { return impl_->path; }
double AudioClip::length() const { return impl_->info.Seconds(); }
int AudioClip::frequency() const { return impl_->info.frequency; }
int AudioClip::channels() const { return impl_->info.channels; }
bool AudioClip::HasSamples() const { return impl_->base != nullptr; }

namespace {
constexpr std::size_t kMaxSoundFileBytes = 256u << 20;  // ten minutes of CD-quality stereo is 100 MiB
}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadAsset(Engine& engine, const std::string& contentPath, std::string& error) {
  const std::string file = engine.assets().Resolve(contentPath, &error);
  if (file.empty()) return nullptr;
  // A regular file of bounded size: a folder or a FIFO named as a clip is refused.
  std::string text;
  if (!ReadFileBounded(file, text, error, kMaxSoundFileBytes)) {
    error += " (a sound file is expected)";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->impl_->path = contentPath;
  std::string why;
  if (!ReadAudioFileInfo(bytes, clip->impl_->info, why)) {
    error = file + ": " + why;
    return nullptr;
  }
  std::shared_ptr<AudioDevice> device = engine.audio ? engine.audio->device() : nullptr;
  if (device) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      error = file + ": the sound cannot be decoded (" + Mix_GetError() + ")";
      return nullptr;
    }
    clip->impl_->base = std::make_shared<AudioChunk>();
    clip->impl_->base->device = device;
    clip->impl_->base->chunk = chunk;
  }
  return clip;
}

std::shared_ptr<AudioChunk> AudioClip::Chunk(float pitch) {
  if (!impl_->base) return nullptr;
  const int key = PitchKey(pitch);
  if (key == 100 || key <= 0) return impl_->base;
  auto it = impl_->pitched.find(key);
  if (it != impl_->pitched.end()) return it->second;
  auto copy = MakePitchedChunk(*impl_->base, static_cast<float>(key) / 100.0f);
  if (!copy) return impl_->base;
  if (static_cast<int>(impl_->pitched.size()) >= kMaxPitchedCopies) impl_->pitched.erase(impl_->pitched.begin());
  impl_->pitched.emplace(key, copy);
  return copy;
}

}  // namespace kb
