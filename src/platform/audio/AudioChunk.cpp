/*
 * Frees a chunk through the mixer and builds copies resampled to another pitch. A copy shares the
 * device of its base and keeps its own samples in `pcm`, which its mixer chunk points into.
 */
#include "platform/audio/AudioChunk.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/internal/Mixer.h"

namespace kb {

AudioChunk::~AudioChunk() {
  // Runs before the members are destroyed, so `pcm` and the device still exist while the mixer
  // lets go of the chunk.
  if (chunk) mixer::Get().FreeChunk(chunk);  // halts any channel still playing it
}

std::shared_ptr<AudioChunk> MakePitchedChunk(const AudioChunk& base, float pitch) {
  if (!base.chunk || !base.device || base.device->format() != AUDIO_S16SYS || pitch <= 0.0f) return nullptr;
  const int channels = base.device->channels();
  const size_t inFrames = base.chunk->alen / static_cast<Uint32>(base.device->frameBytes());
  // Rounded up so a partial last step keeps its frame: 1000 frames at pitch 1.5 give 667, at pitch
  // 0.5 they give 2000.
  const auto outFrames = static_cast<size_t>(std::ceil(static_cast<double>(inFrames) / pitch));
  std::vector<std::int16_t> in(inFrames * static_cast<size_t>(channels));
  std::memcpy(in.data(), base.chunk->abuf, in.size() * sizeof(std::int16_t));
  std::vector<std::int16_t> out(outFrames * static_cast<size_t>(channels));
  // Linear interpolation between neighbouring frames: cheap and clean enough for the
  // small pitch changes sounds are given.
  for (size_t f = 0; f < outFrames; ++f) {
    const double at = static_cast<double>(f) * pitch;
    const auto i0 = static_cast<size_t>(at);
    if (i0 >= inFrames) break;
    // The last frame has no right neighbour and is blended with itself.
    const size_t i1 = i0 + 1 < inFrames ? i0 + 1 : i0;
    const double t = at - static_cast<double>(i0);
    for (int c = 0; c < channels; ++c) {
      const double a = in[i0 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      const double b = in[i1 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<std::int16_t>(std::lround(a + (b - a) * t));
    }
  }
  if (out.empty()) return nullptr;
  auto pitched = std::make_shared<AudioChunk>();
  pitched->device = base.device;
  pitched->pcm.resize(out.size() * sizeof(std::int16_t));
  std::memcpy(pitched->pcm.data(), out.data(), pitched->pcm.size());
  // The mixer does not copy these bytes, so `pcm` must not be resized or replaced while the chunk
  // exists.
  pitched->chunk = mixer::Get().QuickLoad_RAW(pitched->pcm.data(), static_cast<Uint32>(pitched->pcm.size()));
  if (!pitched->chunk) return nullptr;
  return pitched;
}

}  // namespace kb
