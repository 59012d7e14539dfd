#pragma once
// Private to the audio service: SDL_mixer, loaded when the first sound device opens
// rather than with the game. It brings a dozen codec and synthesiser libraries with it;
// a machine with no sound device never loads them, and the start does not wait for them
// where there is one (the device opens on a thread of its own).

#include <SDL2/SDL_mixer.h>

#include <string>

namespace kb::mixer {

#define KB_MIXER_FUNCTIONS(X)                                                                                       \
  X(OpenAudioDevice) X(QuerySpec) X(AllocateChannels) X(CloseAudio) X(LoadWAV_RW) X(QuickLoad_RAW) X(FreeChunk)    \
  X(LoadMUS) X(FreeMusic) X(PlayChannel) X(Playing) X(Pause) X(Resume) X(HaltChannel) X(Volume) X(PlayMusic)       \
  X(PlayingMusic) X(PauseMusic) X(ResumeMusic) X(HaltMusic) X(VolumeMusic) X(SetMusicPosition)

struct Api {
#define KB_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
  KB_MIXER_FUNCTIONS(KB_MIXER_POINTER)
#undef KB_MIXER_POINTER
};

/// Loads the library once (later calls answer from the first); false with `error` when
/// it is missing or lacks a function. Any thread; the device opener calls it.
bool Load(std::string& error);

/// The loaded library's functions. Only once Load succeeded: every caller holds a chunk,
/// a stream or the device, which exist only then.
const Api& Get();

}  // namespace kb::mixer
