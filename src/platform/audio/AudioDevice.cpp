#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

namespace kb {

namespace {
constexpr int kFrequency = 44100;      // Hz; the game's sounds are 22050 Hz and convert cleanly
constexpr int kBufferFrames = 1024;    // about 23 ms of latency at 44100 Hz
bool deviceOpen = false;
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
  // Frequency and channel count may differ from what we ask; the sample format may not,
  // so pitch shifting can work on 16-bit samples.
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::shared_ptr<AudioDevice> device(new AudioDevice());
  Uint16 format = 0;
  Mix_QuerySpec(&device->frequency_, &format, &device->channels_);
  device->format_ = format;
  Mix_AllocateChannels(kChannels);
  deviceOpen = true;
  return device;
}

AudioDevice::~AudioDevice() {
  Mix_HaltChannel(-1);
  Mix_AllocateChannels(0);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

}  // namespace kb
