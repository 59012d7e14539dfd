#pragma once
// Private to the audio service: what a sound file holds, read from the file itself so a
// clip knows its length with or without a sound device.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kb {

enum class AudioFileKind { Wav, Ogg };

struct AudioFileInfo {
  AudioFileKind kind = AudioFileKind::Wav;
  int frequency = 0;         ///< sample frames per second
  int channels = 0;
  std::int64_t frames = 0;   ///< sample frames in the whole sound
  /// Length in seconds.
  double Seconds() const { return frequency > 0 ? static_cast<double>(frames) / frequency : 0.0; }
};

/// Reads the format and length of a WAV file (any encoding SDL decodes) or an Ogg Vorbis
/// or Ogg Opus file. Returns false with `error` (without the file name) when the bytes are
/// neither, or are broken.
bool ReadAudioFileInfo(const std::vector<std::uint8_t>& bytes, AudioFileInfo& out, std::string& error);

/// Reads a whole regular file of at most `maxBytes` into `out`, in large reads. False
/// with `error` ("PATH: why") when it is missing, not a regular file, unreadable or too large.
bool ReadWholeFile(const std::string& file, std::vector<std::uint8_t>& out, std::string& error, std::size_t maxBytes);

/// The same as ReadAudioFileInfo, from a regular file of at most `maxBytes` (a folder or
/// a FIFO is refused without waiting on it). For plain PCM and float WAV files only the
/// header is read (a long piece of music is not read at all); other files are read
/// whole, and then their bytes are left in `bytes` for the caller.
bool ReadAudioFileInfoFromFile(const std::string& file, AudioFileInfo& out, std::vector<std::uint8_t>& bytes,
                               std::string& error, std::size_t maxBytes);

}  // namespace kb
