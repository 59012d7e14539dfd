// The audio service: its one log line, and silent play with the same timing whenever no
// sound device can be had.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
}  // namespace kb::test
