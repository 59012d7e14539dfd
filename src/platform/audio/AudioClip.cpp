#include "platform/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <map>
#include <vector>

#include "platform/audio/AudioChunk.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFileInfo.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/audio/internal/Mixer.h"

namespace kb {

namespace {
constexpr int kMaxPitchedCopies = 8;  // per clip; copies still playing stay alive on their voices

int PitchKey(float pitch) { return static_cast<int>(std::lround(pitch * 100.0f)); }  // hundredths
}  // namespace

struct AudioClip::Impl {
  std::string path;
  std::string file;
  AudioFileInfo info;
  bool streams = false;
  bool decodeTried = false;
  bool samplesOwed = false;                            // loaded before the device was open
  std::weak_ptr<AudioDevice> device;                   // open when the clip was loaded
  std::shared_ptr<AudioChunk> base;                    // pitch 1; null when silent or not decoded yet
  std::map<int, std::shared_ptr<AudioChunk>> pitched;  // by PitchKey
};

AudioClip::AudioClip() : impl_(std::make_unique<Impl>()) {}
AudioClip::~AudioClip() = default;

const std::string& AudioClip::path() const { return impl_->path; }
double AudioClip::length() const { return impl_->info.Seconds(); }
int AudioClip::frequency() const { return impl_->info.frequency; }
int AudioClip::channels() const { return impl_->info.channels; }
bool AudioClip::HasSamples() const { return impl_->base != nullptr || (impl_->streams && !impl_->device.expired()); }
bool AudioClip::Streams() const { return impl_->streams; }
const std::string& AudioClip::file() const { return impl_->file; }

namespace {
// The samples of a sound file in the device's format.
std::shared_ptr<AudioChunk> Decode(const std::vector<std::uint8_t>& bytes, const std::shared_ptr<AudioDevice>& device,
                                   std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? mixer::Get().LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    error = std::string("the sound cannot be decoded (") + SDL_GetError() + ")";
    return nullptr;
  }
  auto decoded = std::make_shared<AudioChunk>();
  decoded->device = device;
  decoded->chunk = chunk;
  return decoded;
}
}  // namespace

namespace {
constexpr std::size_t kMaxSoundFileBytes = 256u << 20;  // ten minutes of CD-quality stereo is 100 MiB
}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadAsset(Engine& engine, const std::string& contentPath, std::string& error) {
  const std::string file = engine.assets().Resolve(contentPath, &error);
  if (file.empty()) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->impl_->path = contentPath;
  clip->impl_->file = file;
  std::vector<std::uint8_t> bytes;
  std::string why;
  // A regular file of bounded size: a folder or a FIFO named as a clip is refused.
  if (!ReadAudioFileInfoFromFile(file, clip->impl_->info, bytes, why, kMaxSoundFileBytes)) {
    error = file + ": " + why;
    return nullptr;
  }
  clip->impl_->streams = clip->impl_->info.Seconds() >= kStreamSeconds;
  if (engine.audio && !engine.audio->DeviceSettled()) {
    // The device is still opening: the samples are decoded once it is there, so loading
    // a scene never waits for the sound system.
    clip->impl_->samplesOwed = true;
    engine.audio->OweSamples(clip);
    return clip;
  }
  std::shared_ptr<AudioDevice> device = engine.audio ? engine.audio->device() : nullptr;
  clip->impl_->device = device;
  if (device && !clip->impl_->streams) {
    if (bytes.empty() && !ReadWholeFile(file, bytes, why, kMaxSoundFileBytes)) {
      error = why + " (a sound file is expected)";
      return nullptr;
    }
    clip->impl_->base = Decode(bytes, device, why);
    if (!clip->impl_->base) {
      error = file + ": " + why;
      return nullptr;
    }
  }
  return clip;
}

void AudioClip::TakeSamples(const std::shared_ptr<AudioDevice>& device) {
  if (!impl_->samplesOwed) return;
  impl_->samplesOwed = false;
  impl_->device = device;
  if (!device || impl_->streams) return;
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (ReadWholeFile(impl_->file, bytes, why, kMaxSoundFileBytes)) {
    impl_->base = Decode(bytes, device, why);
    if (!impl_->base) why = impl_->file + ": " + why;
  }
  if (!impl_->base) Log::Error(why);  // its header was sound; played, it stays silent
}

std::shared_ptr<AudioChunk> AudioClip::Chunk(float pitch) {
  if (!impl_->base && impl_->streams && !impl_->decodeTried) {
    impl_->decodeTried = true;
    // A long clip that cannot stream now (another one holds the stream, or it plays at
    // another pitch) is decoded whole, once.
    std::shared_ptr<AudioDevice> device = impl_->device.lock();
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (device && ReadWholeFile(impl_->file, bytes, why, kMaxSoundFileBytes)) {
      impl_->base = Decode(bytes, device, why);
      if (!impl_->base) why = impl_->file + ": " + why;
    }
    if (!impl_->base && device) Log::Error(why);  // reported once; played this way it stays silent
  }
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
