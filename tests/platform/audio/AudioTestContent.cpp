/*
 * Fills a temporary folder with project settings and tones of known length, and builds test games
 * that run on it. The constructor writes all files up front, so the two game makers can be called
 * repeatedly on the same folder. WriteToneWav builds each WAV in memory through Put and then
 * writes it out in one go. Games read from the folder, so the content object must outlive them.
 */
#include "platform/audio/AudioTestContent.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <numbers>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/AudioSystem.h"

namespace kb::test {

namespace {
// Low byte first, as WAV wants: 22050 in 4 bytes becomes 22 56 00 00 in hex. bytes may be at most
// 4, the width of v.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

void WriteToneWav(const std::string& path, double seconds, int frequency, int channels, int bits, bool floatSamples) {
  const auto frames = static_cast<std::uint32_t>(std::lround(seconds * frequency));
  const int sampleBytes = bits / 8;
  std::vector<std::uint8_t> data;
  for (std::uint32_t f = 0; f < frames; ++f) {
    const double s = 0.25 * std::sin(2.0 * std::numbers::pi * 440.0 * f / frequency);
    for (int c = 0; c < channels; ++c) {
      if (floatSamples) {
        const float v = static_cast<float>(s);
        std::uint32_t raw;
        std::memcpy(&raw, &v, 4);
        Put(data, raw, 4);
      } else if (bits == 8) {
        // 8-bit WAV samples are unsigned around 128; the quarter amplitude keeps them between 96
        // and 160.
        Put(data, static_cast<std::uint32_t>(128 + std::lround(s * 127)), 1);
      } else {
        Put(data, static_cast<std::uint32_t>(static_cast<std::int16_t>(std::lround(s * 32767))), 2);
      }
    }
  }
  std::vector<std::uint8_t> file;
  auto tag = [&](const char* t) { file.insert(file.end(), t, t + 4); };
  tag("RIFF");
  // The size leaves out the first 8 bytes: 36 more header bytes plus the data, 22086 for half.wav.
  Put(file, static_cast<std::uint32_t>(36 + data.size()), 4);
  tag("WAVE");
  tag("fmt ");
  Put(file, 16, 4);
  Put(file, floatSamples ? 3 : 1, 2);
  Put(file, static_cast<std::uint32_t>(channels), 2);
  Put(file, static_cast<std::uint32_t>(frequency), 4);
  Put(file, static_cast<std::uint32_t>(frequency * channels * sampleBytes), 4);
  Put(file, static_cast<std::uint32_t>(channels * sampleBytes), 2);
  Put(file, static_cast<std::uint32_t>(bits), 2);
  tag("data");
  Put(file, static_cast<std::uint32_t>(data.size()), 4);
  file.insert(file.end(), data.begin(), data.end());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
}

AudioTestContent::AudioTestContent() {
  namespace fs = std::filesystem;
  fs::copy_file(fs::path(KB_CONTENT_DIR) / "project.json", File("project.json"));
  fs::create_directories(File("sounds"));
  WriteToneWav(File("sounds/half.wav"), 0.5, 22050, 1, 16);
  WriteToneWav(File("sounds/second.wav"), 1.0, 22050, 1, 16);
  // A 0.5 s tone made for these tests with: sox -n -r 22050 -c 1 tone_half_second.ogg
  //   synth 0.5 sine 440 fade 0.01 0.5 0.01 vol 0.5
  fs::copy_file(fs::path(KB_TESTS_DIR) / "platform/audio/data/tone_half_second.ogg", File("sounds/half.ogg"));
}

std::unique_ptr<TestGame> AudioTestContent::MakeGame(bool device) const {
  // The final 0 keeps a driver that is already set, which lets a test choose another one
  // beforehand.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  TestGameOptions options;
  options.contentDir = dir();
  options.services = !device;  // the headless services never open a device
  auto game = std::make_unique<TestGame>(options);
  // The service needs the engine, so it can only be added once the game exists.
  if (device) game->engine().AddService(std::make_unique<AudioSystem>(game->engine(), true));
  return game;
}

std::unique_ptr<TestGame> AudioTestContent::MakeGameOpeningLater(AudioSystem*& audio) const {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  TestGameOptions options;
  options.contentDir = dir();
  options.services = false;
  auto game = std::make_unique<TestGame>(options);
  auto service = std::make_unique<AudioSystem>(game->engine(), true, /*openLater=*/true);
  // Taken before the move empties service; the game owns the object, so the pointer must not be
  // used after the game is gone.
  audio = service.get();
  game->engine().AddService(std::move(service));
  return game;
}

}  // namespace kb::test
