// Sound clips: lengths read from the files themselves, and clear errors for bad files.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFileInfo.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestContent.h"

namespace kb::test {
namespace {

// The properties of a generated tone file, which the loaded clip must report back.
struct FormatCase {
  const char* name;
  double seconds;
  int frequency;
  int channels;
  int bits;
  bool floatSamples;
};

class AudioClipFormatTest : public ::testing::TestWithParam<std::tuple<FormatCase, bool>> {};

TEST_P(AudioClipFormatTest, KnowsItsLengthWithAndWithoutADevice) {
  const auto& [c, device] = GetParam();
  AudioTestContent content;
  WriteToneWav(content.File("sounds/case.wav"), c.seconds, c.frequency, c.channels, c.bits, c.floatSamples);
  auto game = content.MakeGame(device);
  std::string error;
  auto clip = game->engine().assets().Get<AudioClip>("sounds/case.wav", &error);
  ASSERT_TRUE(clip) << error;
  // A length can only be a whole number of sample frames, so one frame is allowed as error, about
  // 45 microseconds at 22050 Hz.
  EXPECT_NEAR(clip->length(), c.seconds, 1.0 / c.frequency);
  EXPECT_EQ(clip->frequency(), c.frequency);
  EXPECT_EQ(clip->channels(), c.channels);
  // Samples are held only when there is a device. The length checked above must therefore be right
  // without them.
  EXPECT_EQ(clip->HasSamples(), device);
}

// Each of the four formats runs with and without a device, eight tests in all. The empty file is
// valid and has length zero, which is not an error.
INSTANTIATE_TEST_SUITE_P(
    Formats, AudioClipFormatTest,
    ::testing::Combine(::testing::Values(FormatCase{"Mono16At22050", 0.5, 22050, 1, 16, false},
                                         FormatCase{"Stereo8At11025", 0.25, 11025, 2, 8, false},
                                         FormatCase{"StereoFloatAt48000", 1.5, 48000, 2, 32, true},
                                         FormatCase{"Empty", 0.0, 22050, 1, 16, false}),
                       ::testing::Bool()),
    [](const auto& info) {
      // The suffix keeps names unique, since each format occurs twice and the test framework
      // refuses duplicate names.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithDevice" : "Silent");
    });

TEST(AudioClipTest, TheGamesOwnSoundsLoad) {
  TestGame game;
  for (const char* path : {"sounds/coin.wav", "sounds/music_level.wav", "sounds/wind_loop.wav"}) {
    std::string error;
    auto clip = game->assets().Get<AudioClip>(path, &error);
    ASSERT_TRUE(clip) << path << ": " << error;
    EXPECT_EQ(clip->frequency(), 22050) << path;
    EXPECT_GT(clip->length(), 0.0) << path;
  }
  EXPECT_NEAR(game->assets().Get<AudioClip>("sounds/wind_loop.wav")->length(), 5.0, 0.01);
}

TEST(AudioClipTest, BadFilesAreReportedWithTheirName) {
  AudioTestContent content;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // game reads the file.
  std::ofstream(content.File("sounds/notes.wav")) << "this is not a sound";
  {
    // A WAV header that promises more than the file holds.
    std::ifstream in(content.File("sounds/half.wav"), std::ios::binary);
    // The extra parentheses around the first argument are needed: without them the line would
    // declare a function instead of a vector.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Thirty bytes are fewer than the 44 of a plain WAV header, so the file still starts like a
    // WAV but ends inside its format block.
    bytes.resize(30);
    std::ofstream(content.File("sounds/cut.wav"), std::ios::binary).write(bytes.data(), 30);
  }
  auto game = content.MakeGame(false);
  struct Case {
    const char* path;
    const char* expected;
  };
  // Each expected text is a part of the message. It tells a missing file, a file of another kind,
  // a damaged one and a path leading out of the content folder apart, and always includes the
  // file's name.
  for (const Case& c : {Case{"sounds/missing.wav", "missing.wav"}, Case{"sounds/notes.wav", "notes.wav: not a WAV"},
                        Case{"sounds/cut.wav", "cut.wav: broken WAV"}, Case{"../outside.wav", "outside"}}) {
    std::string error;
    EXPECT_FALSE(game->engine().assets().Get<AudioClip>(c.path, &error)) << c.path;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.path << " gave: " << error;
  }
}

TEST(AudioClipTest, ABadClipInASceneNamesTheEntityComponentAndField) {
  AudioTestContent content;
  auto game = content.MakeGame(false);
  game->LoadScene(R"({"entities": [{"name": "Gate", "components": [
    {"type": "AudioSource", "clip": "sounds/creak.wav"}]}]})");
  const auto& problems = game->engine().LastLoadProblems();
  // Exactly one problem: the missing clip must not cause further reports.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].entity, "Gate");
  EXPECT_EQ(problems[0].component, "AudioSource");
  EXPECT_EQ(problems[0].field, "clip");
  EXPECT_NE(problems[0].message.find("creak.wav"), std::string::npos);
  EXPECT_TRUE(game->Find("Gate")->GetComponent<AudioSource>()) << "the source itself is kept, silent";
}

TEST(AudioClipTest, OutOfRangeVolumeAndPitchAreReportedAndClamped) {
  AudioTestContent content;
  auto game = content.MakeGame(false);
  game->LoadScene(R"({"entities": [{"name": "Drum", "components": [
    {"type": "AudioSource", "clip": "sounds/half.wav", "volume": 1.5, "pitch": 0}]}]})");
  auto* source = game->Find("Drum")->GetComponent<AudioSource>();
  // The values are moved to the nearest limit, 1.5 down to 1 and 0 up to 0.1, while the messages
  // below quote the value as it was written in the scene.
  EXPECT_EQ(source->volume, 1.0f);
  EXPECT_EQ(source->pitch, 0.1f);
  EXPECT_TRUE(game->log().ContainsError("entity 'Drum', component 'AudioSource', field 'volume': 1.5 is outside 0..1"));
  EXPECT_TRUE(game->log().ContainsError("entity 'Drum', component 'AudioSource', field 'pitch': 0 is outside 0.1..3"));
}

// ---- Ogg lengths from page headers --------------------------------------------------

// One Ogg page: header, segment table and body.
void AddPage(std::vector<std::uint8_t>& out, std::int64_t granule, std::uint32_t serial,
             const std::vector<std::uint8_t>& body) {
  // The page mark, then version and flags, both zero.
  const std::uint8_t header[] = {'O', 'g', 'g', 'S', 0, 0};
  out.insert(out.end(), header, header + 6);
  // Ogg stores numbers with the lowest byte first: a granule of 48312, or 0xBCB8, is written as
  // B8, BC and six zeros. The cast to unsigned makes the shift work on plain bits.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * i)));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(serial >> (8 * i)));
  // These stay zero, so the pages serve only a reader that does not verify the checksum.
  for (int i = 0; i < 8; ++i) out.push_back(0);  // sequence number, checksum
  // The page has a single segment, whose length follows in one byte. A body must stay below 255
  // bytes: 255 would mean that the packet goes on, and larger sizes would wrap around.
  out.push_back(1);
  out.push_back(static_cast<std::uint8_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// The size is passed explicitly because the bodies may contain zero bytes, at which a plain C
// string would end.
std::vector<std::uint8_t> Bytes(const char* text, size_t size) { return {text, text + size}; }

TEST(AudioFileInfoTest, OggLengthComesFromTheLastGranuleOfTheFirstStream) {
  // Opus: 48 kHz granules minus the pre-skip (312 frames here).
  std::vector<std::uint8_t> opus;
  AddPage(opus, 0, 7, Bytes("OpusHead\x01\x02\x38\x01\x80\xbb\x00\x00\x00\x00\x00\x00", 19));
  // The granule counts the skipped frames too: (48312 - 312) / 48000 gives exactly 1.0 s.
  AddPage(opus, 48000 + 312, 7, Bytes("audio", 5));
  // Serial 8 instead of 7 marks the other stream. If its granule were used, the length would come
  // out at nearly 21 s.
  AddPage(opus, 999999, 8, Bytes("other stream", 12));  // a second stream is not counted
  AudioFileInfo info;
  std::string error;
  ASSERT_TRUE(ReadAudioFileInfo(opus, info, error)) << error;
  EXPECT_EQ(info.kind, AudioFileKind::Ogg);
  EXPECT_EQ(info.channels, 2);
  EXPECT_DOUBLE_EQ(info.Seconds(), 1.0);

  std::vector<std::uint8_t> cut = opus;
  // The last page promises 12 bytes and now holds 8. The loss is in the stream that does not count
  // for the length, yet the whole file must be refused.
  cut.resize(cut.size() - 4);
  EXPECT_FALSE(ReadAudioFileInfo(cut, info, error));
  EXPECT_NE(error.find("cut off"), std::string::npos);

  std::vector<std::uint8_t> speex;
  // The page itself is well formed, so the refusal must come from the unknown codec name at the
  // start of its body.
  AddPage(speex, 0, 1, Bytes("Speex   \x01\x02\x03\x04\x05\x06\x07\x08", 16));
  EXPECT_FALSE(ReadAudioFileInfo(speex, info, error));
  EXPECT_NE(error.find("neither Vorbis nor Opus"), std::string::npos);
}

}  // namespace
}  // namespace kb::test
