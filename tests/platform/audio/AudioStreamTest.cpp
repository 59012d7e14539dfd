// Long clips (music) stream from their files: the clip reads only its header when it is
// loaded, plays on SDL_mixer's music stream, and keeps the timing, volume, pause and
// stop of any other sound. A second long clip at the same time, or one at another pitch,
// is decoded whole and plays on a mixer channel instead.

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFileInfo.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestContent.h"

namespace kb::test {
namespace {

// Two clips long enough to stream and one short one. Boss does not loop, so the pitch test can
// wait for its end.
constexpr const char* kScene = R"({"entities": [
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/long.wav", "loop": true,
                                    "group": "Music", "volume": 0.5}]},
  {"name": "Boss", "components": [{"type": "AudioSource", "clip": "sounds/long2.wav", "group": "Music"}]},
  {"name": "Gong", "components": [{"type": "AudioSource", "clip": "sounds/half.wav"}]}
]})";

class AudioStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files have to exist before LoadScene, which loads the clips the scene names.
    WriteToneWav(content.File("sounds/long.wav"), 12.0, 22050, 1, 16);
    WriteToneWav(content.File("sounds/long2.wav"), 11.0, 22050, 2, 16);
    game = content.MakeGame(true);
    ASSERT_TRUE(game->engine().audio->HasDevice());
    ASSERT_TRUE(game->LoadScene(kScene));
    ASSERT_TRUE(game->engine().LastLoadProblems().empty());
  }
  AudioSource& Source(const std::string& name) { return *game->Find(name)->GetComponent<AudioSource>(); }

  AudioTestContent content;
  std::unique_ptr<TestGame> game;
};

TEST_F(AudioStreamTest, ALongClipStreamsAndKeepsTheTimingOfAnyOtherSound) {
  AudioSource& music = Source("Music");
  ASSERT_TRUE(music.clip->Streams());
  EXPECT_TRUE(music.clip->HasSamples()) << "it sounds on the device";
  EXPECT_FALSE(Source("Gong").clip->Streams()) << "a short effect is decoded";
  EXPECT_NEAR(music.clip->length(), 12.0, 1e-3);

  music.Play();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_Playing(-1), 0) << "no mixer channel for it";
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2) << "its volume goes to the stream";
  game->Step(30);
  EXPECT_NEAR(music.PlaybackTime(), 0.5, 1e-4);
  // Mix_PlayingMusic stays true for paused music, so the pause is read from Mix_PausedMusic.
  music.Pause();
  EXPECT_TRUE(Mix_PausedMusic());
  EXPECT_FALSE(music.IsPlaying());
  music.UnPause();
  EXPECT_FALSE(Mix_PausedMusic());
  music.Stop();
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioStreamTest, ASecondLongClipOrAnotherPitchIsDecodedAndPlaysBeside) {
  AudioSource& music = Source("Music");
  AudioSource& boss = Source("Boss");
  music.Play();
  // The mixer's one music stream is taken by now, so this clip needs decoded samples and a mixer
  // channel.
  boss.Play();
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(boss.IsPlaying());
  EXPECT_TRUE(Mix_PlayingMusic()) << "the first keeps the stream";
  EXPECT_EQ(Mix_Playing(-1), 1) << "the second sounds on a channel";
  // Both stop, so the stream is free for the next Play and the pitch alone keeps boss off it.
  music.Stop();
  boss.Stop();

  boss.pitch = 1.5f;
  boss.Play();
  EXPECT_FALSE(Mix_PlayingMusic()) << "the stream plays at one pitch only";
  EXPECT_EQ(Mix_Playing(-1), 1);
  // 11 / 1.5 is about 7.33 s, with 0.1 s to spare. At pitch 1 the sound would still have more than
  // 3 s to go.
  game->StepSeconds(11.0f / 1.5f + 0.1f);
  EXPECT_FALSE(boss.IsPlaying()) << "done after its length at that pitch";
}

// Reads the same file twice, once from all its bytes and once through the header reader, and
// expects equal results, so the cheap path cannot drift from the full one.
TEST(AudioFileHeaderTest, APlainWavIsReadFromItsHeaderLikeFromItsBytes) {
  AudioTestContent content;
  struct Case {
    const char* name;
    double seconds;
    int frequency, channels, bits;
    bool floatSamples;
    size_t cutTo;  // bytes kept; 0 keeps the whole file
  };
  // The last case keeps the 44-byte header and half of the 44100 data bytes: the header still
  // promises 22050 frames where 11025 are left, and both readers must settle on the same number.
  const Case cases[] = {
      {"mono 16-bit", 2.0, 22050, 1, 16, false, 0},
      {"stereo float", 0.5, 48000, 2, 32, true, 0},
      {"8-bit", 0.25, 11025, 1, 8, false, 0},
      {"sound data cut short", 1.0, 22050, 1, 16, false, 44 + 22050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = content.File("sounds/header.wav");
    WriteToneWav(file, c.seconds, c.frequency, c.channels, c.bits, c.floatSamples);
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(file, bytes, error, 1u << 20)) << error;
    if (c.cutTo) {
      // Opening for output empties the old file, and the temporary stream closes at the end of the
      // statement, so the shortened file is complete before it is read.
      bytes.resize(c.cutTo);
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    AudioFileInfo fromBytes, fromHeader;
    ASSERT_TRUE(ReadAudioFileInfo(bytes, fromBytes, error)) << error;
    // Passed in empty; content in it afterwards would mean that the sound data was loaded after
    // all.
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(ReadAudioFileInfoFromFile(file, fromHeader, read, error, 1u << 20)) << error;
    EXPECT_TRUE(read.empty()) << "only the header was read";
    EXPECT_EQ(fromHeader.frequency, fromBytes.frequency);
    EXPECT_EQ(fromHeader.channels, fromBytes.channels);
    EXPECT_EQ(fromHeader.frames, fromBytes.frames);
  }
}

}  // namespace
}  // namespace kb::test
