/*
 * Works out the format and frame count of a sound file. The file variant checks type and size
 * first, then tries to get a plain WAV's figures from the first 4096 bytes. What that cannot
 * settle is read whole and told apart by its leading bytes: WAV goes through SDL's decoder, Ogg
 * through a walk over its pages. Error texts for the format leave out the file name, since the
 * caller puts it in front.
 */
#include "platform/audio/AudioFileInfo.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/ContentJson.h"

namespace kb {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int64_t ReadI64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  // Starts at the highest byte because the value is stored little-endian. Eight 0xFF bytes come
  // out as -1, the Ogg mark for a page on which no packet ends.
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return static_cast<std::int64_t>(v);
}

bool ReadWav(const std::vector<std::uint8_t>& bytes, AudioFileInfo& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close `rw` whether or not loading succeeds.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
    error = std::string("broken WAV file (") + SDL_GetError() + ")";
    return false;
  }
  // Just the decoded length is needed, not the samples.
  SDL_FreeWAV(buffer);
  // `spec` describes the decoded samples, as `length` does, so dividing the two is right for
  // compressed WAV files too. 16-bit stereo has 4 bytes per frame.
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
    // A segment table that runs past the end stops the walk, and what earlier pages gave still
    // counts. If this was the first page, `first` is still true and the check after the loop
    // reports it.
    if (pos + kPageHeader + static_cast<size_t>(segments) > bytes.size()) break;
    size_t bodySize = 0;
    // Each table entry is a length from 0 to 255, and the body is their sum: entries 255, 255 and
    // 10 make 520 bytes.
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
      // The 16 bytes required here cover the furthest read below, the four rate bytes at offset
      // 12.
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
    // Pages of other streams in the file count their own positions, so they are skipped, as are
    // pages with a granule of -1. The last value kept is the end of the sound.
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
  // With no usable granule the length is 0. An Opus stream ending at 480312 with a pre-skip of 312
  // has 480000 frames, or 10 seconds; the clamp covers a pre-skip larger than the end position.
  out.frames = lastGranule < 0 ? 0 : (opus ? std::max<std::int64_t>(0, lastGranule - preSkip) : lastGranule);
  return true;
}

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The format and length of a plain PCM or float WAV from its first bytes (`head`) and
// the file's size. Returns 1 when read, 0 when the file needs SDL's full reader (other
// encodings, chunks past the head), -1 with `error` when the header is broken.
int ReadPlainWavHeader(const std::vector<std::uint8_t>& head, std::uint64_t fileSize, AudioFileInfo& out,
                       std::string& error) {
  // Chunks begin after the 12 bytes of "RIFF", size and "WAVE", which the caller has already
  // checked.
  size_t pos = 12;
  int channels = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  bool haveFormat = false;
  while (pos + 8 <= head.size()) {
    const std::uint8_t* chunk = head.data() + pos;
    const std::uint32_t size = ReadU32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || pos + 8 + 16 > head.size()) {
        error = "broken WAV file (its format chunk is cut off)";
        return -1;
      }
      const std::uint8_t* f = chunk + 8;
      std::uint16_t tag = ReadU16(f);
      // The real encoding is in the first two bytes of the sub-format, 24 bytes into the chunk
      // body. If the header is too short for it, the tag stays 0xFFFE and the next line leaves the
      // file to SDL.
      if (tag == 0xFFFE && size >= 40 && pos + 8 + 40 <= head.size()) tag = ReadU16(f + 24);  // extensible
      if (tag != 1 && tag != 3) return 0;  // compressed: SDL's reader knows them
      channels = ReadU16(f + 2);
      rate = ReadU32(f + 4);
      blockAlign = ReadU16(f + 12);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Without a format chunk before it the data cannot be measured here, so SDL decides.
      if (!haveFormat) return 0;
      if (channels <= 0 || rate == 0 || blockAlign <= 0) {
        error = "WAV file with no sample rate or no channels";
        return -1;
      }
      // A data chunk cut short by the end of the file plays what is there.
      const std::uint64_t start = pos + 8;
      // The comparison keeps the unsigned subtraction from wrapping when the file ends at or
      // before the data.
      const std::uint64_t present = fileSize > start ? fileSize - start : 0;
      const std::uint64_t bytes = std::min<std::uint64_t>(size, present);
      out.kind = AudioFileKind::Wav;
      out.frequency = static_cast<int>(rate);
      out.channels = channels;
      // One second of 44100 Hz 16-bit stereo is 176400 bytes; at 4 bytes per block that gives
      // 44100 frames.
      out.frames = static_cast<std::int64_t>(bytes / static_cast<std::uint64_t>(blockAlign));
      return 1;
    }
    // A chunk of size 5 takes 8 + 5 + 1 = 14 bytes. The jump may land beyond `head`, which ends
    // the loop.
    pos += 8 + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
  }
  // When `head` already holds the entire file, a data chunk cannot turn up later, so this is an
  // error. For a longer file it may lie further on, and SDL gets to look.
  if (fileSize <= head.size()) {
    error = "broken WAV file (no sound data)";
    return -1;
  }
  return 0;
}

}  // namespace

bool ReadWholeFile(const std::string& file, std::vector<std::uint8_t>& out, std::string& error, std::size_t maxBytes) {
  std::string text;
  if (!ReadFileBounded(file, text, error, maxBytes)) return false;
  out.assign(text.begin(), text.end());
  return true;
}

bool ReadAudioFileInfoFromFile(const std::string& file, AudioFileInfo& out, std::vector<std::uint8_t>& bytes,
                               std::string& error, std::size_t maxBytes) {
  constexpr size_t kHead = 4096;  // the chunks before the sound data
  // O_NONBLOCK: a FIFO named as a sound must not hold the game waiting for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("cannot open it (") + std::strerror(errno) + ") (a sound file is expected)";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder, not a file (a sound file is expected)"
                                : "is not a regular file (a sound file is expected)";
    ::close(fd);
    return false;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > maxBytes) {
    error = "is larger than " + std::to_string(maxBytes >> 20) + " MiB (a sound file is expected)";
    ::close(fd);
    return false;
  }
  std::vector<std::uint8_t> head(kHead);
  const ssize_t n = ::read(fd, head.data(), head.size());
  ::close(fd);
  // A failed read leaves `head` empty, which skips the WAV shortcut and goes on to the full read
  // below.
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0) {
    const int plain = ReadPlainWavHeader(head, size, out, error);
    // Both 1 and -1 are final. `bytes` is left untouched on this path, and AudioClip takes an
    // empty `bytes` as the sign that it must read the file itself when it needs samples.
    if (plain != 0) return plain > 0;
  }
  std::string why;
  if (!ReadWholeFile(file, bytes, why, maxBytes)) {
    // `why` already begins with the path, and the caller adds the path again, so a text without it
    // is given instead.
    error = "the sound file cannot be read";
    return false;
  }
  return ReadAudioFileInfo(bytes, out, error);
}

bool ReadAudioFileInfo(const std::vector<std::uint8_t>& bytes, AudioFileInfo& out, std::string& error) {
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return ReadWav(bytes, out, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return ReadOgg(bytes, out, error);
  error = "not a WAV or Ogg sound file";
  return false;
}

}  // namespace kb
