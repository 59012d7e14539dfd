#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>

#include "platform/audio/internal/Mixer.h"

namespace kb {

namespace {
constexpr int kFrequency = 44100;      // Hz; the game's sounds are 22050 Hz and convert cleanly
constexpr int kBufferFrames = 1024;    // about 23 ms of latency at 44100 Hz
constexpr int kAllowedChanges = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
bool deviceOpen = false;

// Whether the default output device opens at all, asked of SDL alone: without one the
// mixer and its libraries are never loaded.
bool DeviceOpens(std::string& error) {
  SDL_AudioSpec want{}, have{};
  want.freq = kFrequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, &have, kAllowedChanges);
  if (probe == 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_CloseAudioDevice(probe);
  return true;
}
}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::Open(std::string& error) {
  if (deviceOpen) {
    error = "the sound device is already in use by another engine";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (!DeviceOpens(error) || !mixer::Load(error)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const mixer::Api& mix = mixer::Get();
  // Frequency and channel count may differ from what we ask; the sample format may not,
  // so pitch shifting can work on 16-bit samples.
  if (mix.OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kBufferFrames, nullptr, kAllowedChanges) != 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::shared_ptr<AudioDevice> device(new AudioDevice());
  Uint16 format = 0;
  mix.QuerySpec(&device->frequency_, &format, &device->channels_);
  device->format_ = format;
  mix.AllocateChannels(kChannels);
  deviceOpen = true;
  return device;
}

AudioDevice::~AudioDevice() {
  const mixer::Api& mix = mixer::Get();
  mix.HaltChannel(-1);
  mix.AllocateChannels(0);
  mix.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

}  // namespace kb
