#pragma once
// Private to the audio service: a clip's samples in the sound device's format, ready for
// a mixer channel, at one playback pitch. Voices hold the chunk they play, so a chunk is
// freed only once nothing plays it; the chunk holds the device, so the device outlives it.

#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace kb {

class AudioDevice;

struct AudioChunk {
  AudioChunk() = default;
  ~AudioChunk();
  AudioChunk(const AudioChunk&) = delete;
  AudioChunk& operator=(const AudioChunk&) = delete;

  std::shared_ptr<AudioDevice> device;
  Mix_Chunk* chunk = nullptr;
  /// The samples, when this chunk owns them (pitched copies); empty when SDL_mixer does.
  std::vector<std::uint8_t> pcm;
};

/// A copy of `base` resampled so it plays `pitch` times as fast (and as high); nullptr
/// when the device's sample format is not 16-bit.
std::shared_ptr<AudioChunk> MakePitchedChunk(const AudioChunk& base, float pitch);

}  // namespace kb
