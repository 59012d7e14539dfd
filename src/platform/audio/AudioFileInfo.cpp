#include "platform/audio/AudioFileInfo.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace kb {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int64_t ReadI64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return static_cast<std::int64_t>(v);
}

bool ReadWav(const std::vector<std::uint8_t>& bytes, AudioFileInfo& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
    error = std::string("broken WAV file (") + SDL_GetError() + ")";
    return false;
  }
  SDL_FreeWAV(buffer);
  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (spec.freq <= 0 || frameBytes <= 0) {
    error = "WAV file with no sample rate or no channels";
    return false;
  }
  out.kind = AudioFileKind::Wav;
  out.frequency = spec.freq;
  out.channels = spec.channels;
  out.frames = length / static_cast<Uint32>(frameBytes);
  return true;
}

// An Ogg file is a chain of pages; each page carries the granule position reached at its
// end. For Vorbis that is the sample frame count, for Opus the count at 48 kHz including
// the pre-skip. The first packet of the stream names the codec and its sample rate.
bool ReadOgg(const std::vector<std::uint8_t>& bytes, AudioFileInfo& out, std::string& error) {
  constexpr size_t kPageHeader = 27;
  size_t pos = 0;
  bool first = true;
  std::uint32_t serial = 0;
  std::int64_t lastGranule = -1;
  bool opus = false;
  std::uint32_t rate = 0;
  int channels = 0;
  std::int64_t preSkip = 0;
  while (pos + kPageHeader <= bytes.size()) {
    const std::uint8_t* page = bytes.data() + pos;
    if (std::memcmp(page, "OggS", 4) != 0) {
      error = "broken Ogg file (page " + std::to_string(pos) + " has no OggS mark)";
      return false;
    }
    const int segments = page[26];
    if (pos + kPageHeader + static_cast<size_t>(segments) > bytes.size()) break;
    size_t bodySize = 0;
    for (int i = 0; i < segments; ++i) bodySize += page[kPageHeader + static_cast<size_t>(i)];
    const size_t body = pos + kPageHeader + static_cast<size_t>(segments);
    if (body + bodySize > bytes.size()) {
      error = "broken Ogg file (cut off inside a page)";
      return false;
    }
    const std::uint8_t* data = bytes.data() + body;
    if (first) {
      first = false;
      serial = ReadU32(page + 14);
      if (bodySize >= 16 && std::memcmp(data, "\x01vorbis", 7) == 0) {
        channels = data[11];
        rate = ReadU32(data + 12);
      } else if (bodySize >= 16 && std::memcmp(data, "OpusHead", 8) == 0) {
        opus = true;
        channels = data[9];
        preSkip = data[10] | data[11] << 8;
        rate = 48000;  // Opus granule positions always count 48 kHz frames
      } else {
        error = "Ogg file holds neither Vorbis nor Opus sound";
        return false;
      }
    }
    const std::int64_t granule = ReadI64(page + 6);
    if (ReadU32(page + 14) == serial && granule >= 0) lastGranule = granule;
    pos = body + bodySize;
  }
  if (first) {
    error = "broken Ogg file (no complete page)";
    return false;
  }
  if (rate == 0 || channels == 0) {
    error = "Ogg file with no sample rate or no channels";
    return false;
  }
  out.kind = AudioFileKind::Ogg;
  out.frequency = static_cast<int>(rate);
  out.channels = channels;
  out.frames = lastGranule < 0 ? 0 : (opus ? std::max<std::int64_t>(0, lastGranule - preSkip) : lastGranule);
  return true;
}

}  // namespace

bool ReadAudioFileInfo(const std::vector<std::uint8_t>& bytes, AudioFileInfo& out, std::string& error) {
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return ReadWav(bytes, out, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return ReadOgg(bytes, out, error);
  error = "not a WAV or Ogg sound file";
  return false;
}

}  // namespace kb
