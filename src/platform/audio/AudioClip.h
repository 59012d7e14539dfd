#pragma once
// A sound clip: a WAV or Ogg file of the content folder. Its length is read from the file
// itself, so it is known with or without a sound device; its samples are kept only when
// a device is open. Clips of kStreamSeconds and longer (music, ambience) are not decoded
// at all when loaded: they stream from their file while they play. Clips are assets: a
// `std::shared_ptr<AudioClip>` field of a component loads from a content path
// ("sounds/coin.wav"), once per path.

#include <memory>
#include <string>

namespace kb {

class Engine;
class AudioSystem;
struct AudioChunk;
class AudioDevice;

class AudioClip {
 public:
  /// Clips at least this long (seconds) stream from their file instead of being decoded.
  static constexpr double kStreamSeconds = 10.0;

  /// Loads `contentPath`. Returns nullptr with `error` naming the file when it is missing,
  /// is neither WAV nor Ogg, or is broken. Without a sound device only the file's format
  /// and length are read.
  static std::shared_ptr<AudioClip> LoadAsset(Engine& engine, const std::string& contentPath, std::string& error);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The content path it was loaded from.
  const std::string& path() const;
  /// Length in seconds at pitch 1.
  double length() const;
  /// Sample frames per second and channels of the file.
  int frequency() const;
  int channels() const;
  /// True when the clip sounds on the sound device: it holds its samples, or streams
  /// them from its file (false when playing silently).
  bool HasSamples() const;
  /// True when the clip streams from its file when it plays.
  bool Streams() const;

 private:
  friend class AudioSystem;
  AudioClip();
  /// The samples at `pitch` (1 = as recorded), made on first use; nullptr when silent.
  std::shared_ptr<AudioChunk> Chunk(float pitch);
  /// The file a streamed clip plays from.
  const std::string& file() const;
  /// Decodes the samples of a clip loaded while the device was still opening.
  void TakeSamples(const std::shared_ptr<AudioDevice>& device);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kb
