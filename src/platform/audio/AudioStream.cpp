/*
 * Owns one SDL_mixer music handle: Open loads it and hands it over together with the device, and
 * the destructor frees it.
 */
#include "platform/audio/AudioStream.h"
#include "platform/audio/internal/Mixer.h"


namespace kb {

AudioStream::~AudioStream() {
  if (music) mixer::Get().FreeMusic(music);  // halts it first when it is the one playing
}

std::shared_ptr<AudioStream> AudioStream::Open(const std::string& file, std::shared_ptr<AudioDevice> device,
                                               std::string& error) {
  Mix_Music* music = mixer::Get().LoadMUS(file.c_str());
  // Checked before the stream object exists, so a failed load leaves nothing to free.
  if (!music) {
    error = SDL_GetError();
    return nullptr;
  }
  auto stream = std::make_shared<AudioStream>();
  stream->device = std::move(device);
  stream->music = music;
  return stream;
}

}  // namespace kb
