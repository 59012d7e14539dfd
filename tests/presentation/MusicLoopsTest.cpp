// The music of the levels loops: every track is a whole number of bars whose notes ring
// on round the end into its start, so the join of one pass and the next is neither a
// click nor a gap of silence. Tracks sit below full scale with headroom, none clipped.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kb {
namespace {

struct Track {
  std::string name;
  std::vector<std::int16_t> samples;
  int rate = 0;
};

bool LoadMono16(const std::filesystem::path& file, Track& out, std::string& error) {
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &buf, &len)) {
    error = SDL_GetError();
    return false;
  }
  const bool ok = spec.format == AUDIO_S16LSB && spec.channels == 1;
  if (ok) {
    out.samples.resize(len / 2);
    SDL_memcpy(out.samples.data(), buf, out.samples.size() * 2);
    out.rate = spec.freq;
  } else {
    error = "not 16-bit mono";
  }
  SDL_FreeWAV(buf);
  return ok;
}

double Rms(const std::vector<std::int16_t>& x, std::size_t from, std::size_t count) {
  double s = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = x[(from + i) % x.size()];
    s += v * v;
  }
  return std::sqrt(s / static_cast<double>(count));
}

std::vector<Track> MusicTracks() {
  std::vector<Track> out;
  for (const auto& e : std::filesystem::directory_iterator(std::string(KB_CONTENT_DIR) + "/sounds")) {
    const std::string name = e.path().filename().string();
    if (name.rfind("music_", 0) != 0 || e.path().extension() != ".wav") continue;
    Track t;
    t.name = name;
    std::string error;
    EXPECT_TRUE(LoadMono16(e.path(), t, error)) << name << ": " << error;
    if (!t.samples.empty()) out.push_back(std::move(t));
  }
  std::sort(out.begin(), out.end(), [](const Track& a, const Track& b) { return a.name < b.name; });
  return out;
}

TEST(MusicLoopsTest, EveryTrackJoinsItsNextPassWithoutAClickOrAGap) {
  const auto tracks = MusicTracks();
  ASSERT_FALSE(tracks.empty());
  for (const Track& t : tracks) {
    SCOPED_TRACE(t.name);
    const auto& x = t.samples;
    ASSERT_GT(x.size(), static_cast<std::size_t>(t.rate) * 10) << "a loop of some bars, not a jingle";
    // A click: the step from the last sample to the first is larger than all but the
    // sharpest of the track's own attacks.
    std::vector<int> steps(x.size() - 1);
    for (std::size_t i = 0; i + 1 < x.size(); ++i) steps[i] = std::abs(x[i + 1] - x[i]);
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
    const int sharp = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(x.front() - x.back()), sharp);
    // A gap: the last or the first 25 ms all but silent (a fade out, a tail cut off
    // instead of ringing on into the start), where the track is usually well heard.
    const std::size_t win = static_cast<std::size_t>(t.rate) / 20;
    std::vector<double> windows;
    for (std::size_t i = 0; i + win <= x.size(); i += win) windows.push_back(Rms(x, i, win));
    std::nth_element(windows.begin(), windows.begin() + static_cast<long>(windows.size() / 2), windows.end());
    const double typical = windows[windows.size() / 2];
    EXPECT_GE(Rms(x, x.size() - win / 2, win / 2), 0.04 * typical)
        << "the music dies away before the loop starts again";
    EXPECT_GE(Rms(x, 0, win / 2), 0.04 * typical) << "the loop starts from silence";
  }
}

TEST(MusicLoopsTest, TracksKeepHeadroomAndNeverClip) {
  for (const Track& t : MusicTracks()) {
    int peak = 0, atRail = 0;
    for (std::int16_t v : t.samples) {
      const int a = std::abs(static_cast<int>(v));
      peak = std::max(peak, a);
      atRail += a >= 32767 ? 1 : 0;
    }
    EXPECT_EQ(atRail, 0) << t.name << ": samples at full scale";
    EXPECT_LT(20.0 * std::log10(peak / 32768.0), -1.0) << t.name << ": no headroom left";
    EXPECT_GT(peak, 32768 / 4) << t.name << ": far too quiet beside the other tracks";
  }
}

}  // namespace
}  // namespace kb
