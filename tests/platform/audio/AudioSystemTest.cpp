// The audio service: its one log line, and silent play with the same timing whenever no
// sound device can be had.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestContent.h"

namespace kb::test {
namespace {

int AudioLines(TestGame& game) {
  int lines = 0;
  for (const LogLine& line : game.log().Lines())
    if (line.text.rfind("audio:", 0) == 0) ++lines;
  return lines;
}

TEST(AudioSystemTest, AHeadlessRunSaysOnceThatItPlaysSilently) {
  TestGame game;
  EXPECT_EQ(AudioLines(game), 1);
  EXPECT_TRUE(game.log().Contains("playing silently"));
  EXPECT_FALSE(game->audio->HasDevice());
}

TEST(AudioSystemTest, WhenNoDeviceOpensItSaysSoOnceAndKeepsTheSameTiming) {
  AudioTestContent content;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TestGame>(std::unique_ptr<TestGame>& holder)> make;
  };
  const Case cases[] = {
      {"no such audio driver",
       [&](std::unique_ptr<TestGame>&) {
         SDL_setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
         auto game = content.MakeGame(true);
         SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
         return game;
       }},
      {"device held by another engine",
       [&](std::unique_ptr<TestGame>& holder) {
         holder = content.MakeGame(true);
         return content.MakeGame(true);
       }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TestGame> holder;
    auto game = c.make(holder);
    EXPECT_FALSE(game->engine().audio->HasDevice()) << c.name;
    EXPECT_EQ(AudioLines(*game), 1) << c.name;
    EXPECT_TRUE(game->log().Contains("no sound device")) << c.name;
    ASSERT_TRUE(game->LoadScene(R"({"entities": [{"name": "Bell", "components": [
      {"type": "AudioSource", "clip": "sounds/half.wav", "playOnAwake": true}]}]})"));
    auto* bell = game->Find("Bell")->GetComponent<AudioSource>();
    game->Step(29);
    EXPECT_TRUE(bell->IsPlaying()) << c.name;
    game->Step(1);
    EXPECT_FALSE(bell->IsPlaying()) << c.name;
  }
}

// The game opens the device on a thread of its own while the window opens and the scene
// loads; once it is open the sounds play on it, and a game closed meanwhile leaves the
// device free for the next one.
TEST(AudioSystemTest, ADeviceOpenedLaterIsTheOnePlayedOnAndIsFreedAfter) {
  AudioTestContent content;
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  struct Case {
    const char* name;
    bool inBackground;  // else opened when first asked for
    bool play;          // else the game closes without ever asking
  };
  const Case cases[] = {
      {"opened in the background, then played on", true, true},
      {"opened when the first sound needs it", false, true},
      {"closed while still opening", true, false},
  };
  for (const Case& c : cases) {
    AudioSystem* opening = nullptr;
    auto game = content.MakeGameOpeningLater(opening);
    AudioSystem& audio = *opening;
    if (c.inBackground) audio.OpenDeviceInBackground();
    if (c.play) {
      ASSERT_TRUE(game->LoadScene(R"({"entities": [{"name": "Bell", "components": [
        {"type": "AudioSource", "clip": "sounds/half.wav", "playOnAwake": true}]}]})"))
          << c.name;
      EXPECT_TRUE(audio.HasDevice()) << c.name;  // waits for an opening still going on
      game->Step(1);
      EXPECT_EQ(Mix_Playing(-1), 1) << c.name << ": the clip sounds on the device";
      EXPECT_EQ(AudioLines(*game), 1) << c.name;
      EXPECT_TRUE(game->log().Contains("sound device open")) << c.name;
    }
    game.reset();
    auto next = content.MakeGame(true);
    EXPECT_TRUE(next->engine().audio->HasDevice()) << c.name << ": the device was closed for the next game";
  }
}

// A device that is slow to open holds nothing up: the scene loads and frames run while it
// opens, the sounds started meanwhile are counted; once it is there the music and the
// loops join in, an effect whose moment has passed stays silent, and the clips not played
// yet get their samples between frames.
TEST(AudioSystemTest, ADeviceThatArrivesLateHoldsNothingUpAndTheLoopsJoinIn) {
  using namespace std::chrono_literals;
  AudioTestContent content;
  WriteToneWav(content.File("sounds/long.wav"), 12.0, 22050, 1, 16);
  AudioSystem* opening = nullptr;
  auto game = content.MakeGameOpeningLater(opening);
  AudioSystem& audio = *opening;
  std::promise<void> gate;
  std::once_flag opened;
  auto letItOpen = [&] { std::call_once(opened, [&] { gate.set_value(); }); };
  audio.DelayOpeningUntil(gate.get_future().share());
  audio.OpenDeviceInBackground();
  // Should anything wait for the device after all, this lets it open: the test then fails
  // on the time taken instead of hanging.
  struct Watchdog {
    std::promise<void> finished;
    std::thread thread;
    ~Watchdog() {
      finished.set_value();
      thread.join();
    }
  } watchdog;
  watchdog.thread = std::thread([&, done = watchdog.finished.get_future()] {
    done.wait_for(3s);
    letItOpen();
  });

  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(game->LoadScene(R"({"entities": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/long.wav", "loop": true, "playOnAwake": true}]},
    {"name": "Hum", "components": [{"type": "AudioSource", "clip": "sounds/second.wav", "loop": true, "playOnAwake": true}]},
    {"name": "Bell", "components": [{"type": "AudioSource", "clip": "sounds/half.wav", "playOnAwake": true}]},
    {"name": "Gong", "components": [{"type": "AudioSource", "clip": "sounds/half.ogg"}]}]})"));
  game->Step(18);  // 0.3 s: the bell is still counted as sounding
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "the scene or its frames waited for the device";
  EXPECT_FALSE(audio.DeviceSettled());
  auto* bell = game->Find("Bell")->GetComponent<AudioSource>();
  auto* gong = game->Find("Gong")->GetComponent<AudioSource>();
  EXPECT_TRUE(bell->IsPlaying());
  EXPECT_FALSE(gong->clip->HasSamples()) << "loaded without the device";

  letItOpen();
  EXPECT_TRUE(audio.HasDevice());
  game->Step(1);
  EXPECT_EQ(Mix_PlayingMusic(), 1) << "the music streams";
  EXPECT_EQ(Mix_Playing(-1), 1) << "the hum loops; the bell began too long ago to sound now";
  EXPECT_TRUE(bell->IsPlaying()) << "its timing is kept all the same";
  game->Step(5);
  EXPECT_TRUE(gong->clip->HasSamples()) << "decoded once the device was there";
  EXPECT_EQ(AudioLines(*game), 1);
}

}  // namespace
}  // namespace kb::test
