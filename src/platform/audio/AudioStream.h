#pragma once
// Private to the audio service: a long clip played straight from its file through
// SDL_mixer's music stream, decoded a buffer at a time as it plays, so a level's music
// is neither read nor decoded whole at start. SDL_mixer has one such stream: one long
// clip streams at a time, and a second one playing at once is decoded whole instead.

#include <memory>
#include <string>

typedef struct _Mix_Music Mix_Music;

namespace kb {

class AudioDevice;

struct AudioStream {
  AudioStream() = default;
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  /// Opens `file` for streaming; nullptr with `error` when SDL_mixer cannot.
  static std::shared_ptr<AudioStream> Open(const std::string& file, std::shared_ptr<AudioDevice> device,
                                           std::string& error);

  std::shared_ptr<AudioDevice> device;  // the stream is closed before the device
  Mix_Music* music = nullptr;
};

}  // namespace kb
