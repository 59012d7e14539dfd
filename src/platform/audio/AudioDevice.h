#pragma once
// Private to the audio service: the opened SDL_mixer device. The audio system holds it,
// and so does every clip that keeps sample data in the device's format, so the device is
// closed only after the last of them is gone (whatever order the engine tears down in).
// Main thread only.

#include <memory>
#include <string>

namespace kb {

class AudioDevice {
 public:
  /// Voices mixed at once; voice i plays on mixer channel i.
  static constexpr int kChannels = 32;

  /// Opens the default output device, or returns nullptr with `error` set. Only one
  /// device is open at a time in a process; a second request fails.
  static std::shared_ptr<AudioDevice> Open(std::string& error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  /// SDL audio format of the mixed samples (always signed 16-bit, native byte order).
  unsigned format() const { return format_; }
  /// Bytes of one sample frame (all channels).
  int frameBytes() const { return channels_ * 2; }

 private:
  AudioDevice() = default;
  int frequency_ = 0;
  int channels_ = 0;
  unsigned format_ = 0;
};

}  // namespace kb
