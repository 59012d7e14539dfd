// Audio sources: how long they report playing, restart versus layering, pause, focus,
// groups, voice limits and removal, each with and without a sound device.

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestContent.h"

namespace kb::test {
namespace {

// One source "Gong" with the half-second clip, and a looping music source "Music".
constexpr const char* kScene = R"({"entities": [
  {"name": "Gong", "components": [{"type": "AudioSource", "clip": "sounds/half.wav"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/second.wav", "loop": true,
                                    "group": "Music", "volume": 0.5}]}
]})";

// The bool parameter says whether the game gets a sound device. Each test body runs once for
// either value, so its expectations must hold with and without one.
class AudioSourceTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    game = content.MakeGame(GetParam());
    ASSERT_TRUE(game->LoadScene(kScene));
    ASSERT_TRUE(game->engine().LastLoadProblems().empty());
    gong = Source("Gong");
    music = Source("Music");
    ASSERT_TRUE(gong && music);
    // Without this check a device run that fell back to silent play would go unnoticed, because
    // MixerChannelsPlaying would then simply return the voice count.
    ASSERT_EQ(audio().HasDevice(), GetParam());
  }
  AudioSource* Source(const std::string& name) { return game->Find(name)->GetComponent<AudioSource>(); }
  AudioSystem& audio() { return *game->engine().audio; }
  std::shared_ptr<AudioClip> Clip(const std::string& path) {
    return game->engine().assets().Get<AudioClip>(path);
  }
  // Mixer channels sounding now; with no device the count of voices stands in.
  int MixerChannelsPlaying() { return audio().HasDevice() ? Mix_Playing(-1) : audio().ActiveVoiceCount(); }

  // Declared before the game, so it is destroyed after it: the game closes while its content
  // folder still exists.
  AudioTestContent content;
  std::unique_ptr<TestGame> game;
  // Both point into the scene loaded by SetUp. A test that loads another scene or removes the
  // entity must not use them afterwards.
  AudioSource* gong = nullptr;
  AudioSource* music = nullptr;
};

INSTANTIATE_TEST_SUITE_P(DeviceAndSilent, AudioSourceTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithDevice" : "Silent"; });

// A step is 1/60 s, so the 0.5 s clip lasts 30 steps: playing after 29, over after 30. The other
// timing tests count the same way.
TEST_P(AudioSourceTest, ReportsPlayingForExactlyTheClipsLength) {
  EXPECT_FALSE(gong->IsPlaying());
  gong->Play();
  EXPECT_TRUE(gong->IsPlaying());
  game->Step(29);  // 29/60 s: still inside the half second
  EXPECT_TRUE(gong->IsPlaying());
  EXPECT_NEAR(gong->PlaybackTime(), 29.0 / 60.0, 1e-4);
  game->Step(1);
  EXPECT_FALSE(gong->IsPlaying());
  EXPECT_EQ(gong->PlaybackTime(), 0.0);
}

TEST_P(AudioSourceTest, KeepsCountingWhileTheGameIsFrozen) {
  // The pause screen freezes game time and plays its opening sound: that sound ends on time.
  game->engine().SetTimeScale(0.0f);
  // With game time standing still, 30 steps can end the sound only if the voice counts unscaled
  // time.
  gong->Play();
  game->Step(30);
  EXPECT_FALSE(gong->IsPlaying());
}

TEST_P(AudioSourceTest, PlayRestartsTheOwnVoiceFromTheBeginning) {
  gong->Play();
  game->Step(20);
  gong->Play();
  EXPECT_EQ(gong->PlaybackTime(), 0.0);
  EXPECT_EQ(audio().ActiveVoiceCount(), 1) << "a restart must not layer a second copy";
  // Counted from the first Play the sound would end 10 steps from here; 29 steps show that the
  // count began again.
  game->Step(29);
  EXPECT_TRUE(gong->IsPlaying()) << "the restart counts its own full length";
  game->Step(1);
  EXPECT_FALSE(gong->IsPlaying());
  // Twice in one frame (the full-heal station) is still one sound.
  gong->Play();
  gong->Play();
  EXPECT_EQ(audio().ActiveVoiceCount(), 1);
}

// The own voice runs from step 0 to 30, the one-shots from 20 to 50. The checks at 20, 30 and 50
// therefore find 3, 2 and 0 voices.
TEST_P(AudioSourceTest, PlayOneShotLayersWithoutTouchingTheOwnVoice) {
  gong->Play();
  game->Step(20);
  gong->PlayOneShot(Clip("sounds/half.wav"));
  gong->PlayOneShot(Clip("sounds/half.wav"), 0.5f);
  EXPECT_EQ(audio().ActiveVoiceCount(), 3);
  EXPECT_EQ(MixerChannelsPlaying(), 3);
  EXPECT_NEAR(gong->PlaybackTime(), 20.0 / 60.0, 1e-4) << "the own voice was not restarted";
  game->Step(10);
  EXPECT_FALSE(gong->IsPlaying()) << "the own voice ends on its own time";
  EXPECT_EQ(audio().ActiveVoiceCount(), 2) << "the one-shots sound on";
  game->Step(20);
  EXPECT_EQ(audio().ActiveVoiceCount(), 0);
}

TEST_P(AudioSourceTest, AOneShotAloneDoesNotCountAsPlaying) {
  // The player's hurt cries are one-shots on the footstep source: footsteps go on.
  gong->PlayOneShot(Clip("sounds/second.wav"));
  EXPECT_FALSE(gong->IsPlaying());
  EXPECT_EQ(audio().ActiveVoiceCount(), 1);
}

TEST_P(AudioSourceTest, StopEndsTheOwnVoiceAndTheOneShots) {
  gong->Play();
  gong->PlayOneShot(Clip("sounds/second.wav"));
  gong->Stop();
  EXPECT_FALSE(gong->IsPlaying());
  EXPECT_EQ(audio().ActiveVoiceCount(), 0);
  EXPECT_EQ(MixerChannelsPlaying(), 0);
}

TEST_P(AudioSourceTest, ALoopPlaysUntilStopped) {
  music->Play();
  // 197 steps of a 60-step clip are three full rounds and 17 steps. PlaybackTime gives the
  // position within the round, not the total.
  game->Step(60 * 3 + 17);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(music->PlaybackTime(), 17.0 / 60.0, 1e-3);
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
}

TEST_P(AudioSourceTest, PauseHoldsTheCountAndUnPauseResumesIt) {
  gong->Play();
  game->Step(10);
  gong->Pause();
  EXPECT_FALSE(gong->IsPlaying());
  EXPECT_TRUE(gong->IsPaused());
  // 120 steps are four times the clip's length, so any counting during the pause would end it.
  // Then 10 + 20 played steps make up the 30.
  game->Step(120);
  gong->UnPause();
  EXPECT_TRUE(gong->IsPlaying());
  game->Step(19);
  EXPECT_TRUE(gong->IsPlaying());
  game->Step(1);
  EXPECT_FALSE(gong->IsPlaying());
}

TEST_P(AudioSourceTest, LosingFocusHoldsEverySoundUntilItComesBack) {
  gong->Play();
  game->Step(10);
  // Unlike Pause, losing focus leaves IsPlaying true. The count still stands meanwhile: 10 steps
  // before and 20 after make the full 30.
  game->engine().SetFocused(false);
  game->Step(120);
  EXPECT_TRUE(gong->IsPlaying()) << "held by the window, not by the source";
  game->engine().SetFocused(true);
  game->Step(19);
  EXPECT_TRUE(gong->IsPlaying());
  game->Step(1);
  EXPECT_FALSE(gong->IsPlaying());
}

// The length is the clip's length divided by the pitch at the time of Play: 0.5 / 2 is 0.25 s or
// 15 steps, and 0.5 / 0.5 is 1 s or 60 steps.
TEST_P(AudioSourceTest, PitchChangesTheLengthAtTheNextPlay) {
  gong->pitch = 2.0f;
  gong->Play();
  gong->pitch = 0.5f;  // too late for the sound already playing
  game->Step(14);
  EXPECT_TRUE(gong->IsPlaying());
  game->Step(1);
  EXPECT_FALSE(gong->IsPlaying());
  gong->Play();  // now at half speed: a whole second
  game->Step(59);
  EXPECT_TRUE(gong->IsPlaying());
  game->Step(1);
  EXPECT_FALSE(gong->IsPlaying());
}

TEST_P(AudioSourceTest, SetClipStopsTheOwnVoiceOnlyForAnotherClip) {
  gong->Play();
  gong->SetClip(gong->clip);
  EXPECT_TRUE(gong->IsPlaying());
  gong->SetClip(Clip("sounds/second.wav"));
  EXPECT_FALSE(gong->IsPlaying());
  gong->Play();
  game->Step(59);
  EXPECT_TRUE(gong->IsPlaying());
}

TEST_P(AudioSourceTest, DisablingOrRemovingASourceStopsItsSounds) {
  gong->Play();
  gong->PlayOneShot(Clip("sounds/second.wav"));
  game->Find("Gong")->SetActive(false);
  EXPECT_EQ(audio().ActiveVoiceCount(), 0);
  gong->Play();
  EXPECT_FALSE(gong->IsPlaying()) << "an inactive source does not play";
  game->Find("Gong")->SetActive(true);
  gong->Play();
  gong->PlayOneShot(Clip("sounds/second.wav"));
  // The checks come a step later, so the removal may be carried out during the frame. From here on
  // gong must not be followed.
  game->engine().Remove(*game->Find("Gong"));
  game->Step(1);
  EXPECT_EQ(audio().ActiveVoiceCount(), 0);
  EXPECT_EQ(MixerChannelsPlaying(), 0);
  game->Step(60);  // nothing may touch the removed source (the sanitizer build checks)
}

TEST_P(AudioSourceTest, PlayOnAwakeStartsWithTheSceneAndOnEachActivation) {
  ASSERT_TRUE(game->LoadScene(R"({"entities": [
    {"name": "Theme", "components": [{"type": "AudioSource", "clip": "sounds/second.wav", "loop": true,
                                      "playOnAwake": true, "group": "Music"}]},
    {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "sounds/half.wav"}]}
  ]})"));
  // Checked without a step in between: loading alone starts the sound. The fixture's gong and
  // music belonged to the replaced scene.
  AudioSource* theme = Source("Theme");
  EXPECT_TRUE(theme->IsPlaying());
  EXPECT_FALSE(Source("Quiet")->IsPlaying()) << "sources wait to be played unless told otherwise";
  game->Step(30);
  game->Find("Theme")->SetActive(false);
  EXPECT_FALSE(theme->IsPlaying());
  game->Find("Theme")->SetActive(true);
  EXPECT_TRUE(theme->IsPlaying());
  // The 30 steps before would have left the loop at 0.5 s; zero shows that activation plays it
  // afresh.
  EXPECT_EQ(theme->PlaybackTime(), 0.0);
}

TEST_P(AudioSourceTest, LoadingAnotherSceneSilencesTheOldOne) {
  gong->Play();
  music->Play();
  ASSERT_TRUE(game->LoadScene(R"({"entities": []})"));
  EXPECT_EQ(audio().ActiveVoiceCount(), 0);
  EXPECT_EQ(MixerChannelsPlaying(), 0);
}

// The effective volume is the product of source, group, master and one-shot volume, or zero when
// muted. Music: 0.5 * 1 * 0.5 = 0.25. Gong, which names no group and follows Effects: 1 * 0.5 *
// 0.5 = 0.25, halved to 0.125 for a one-shot at 0.5.
TEST_P(AudioSourceTest, GroupsMuteAndScaleOnlyTheirOwnSounds) {
  gong->Play();
  music->Play();
  const float musicVolume = 0.5f;
  audio().SetGroupMuted(AudioGroup::Music, true);
  EXPECT_EQ(audio().EffectiveVolume(*music), 0.0f);
  EXPECT_EQ(audio().EffectiveVolume(*gong), 1.0f);
  EXPECT_TRUE(music->IsPlaying()) << "muted music goes on silently";
  audio().SetGroupMuted(AudioGroup::Music, false);
  audio().SetGroupVolume(AudioGroup::Effects, 0.5f);
  audio().SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(audio().EffectiveVolume(*music), musicVolume * 0.5f);
  EXPECT_FLOAT_EQ(audio().EffectiveVolume(*gong), 0.25f);
  EXPECT_FLOAT_EQ(audio().EffectiveVolume(*gong, 0.5f), 0.125f);
  gong->mute = true;
  EXPECT_EQ(audio().EffectiveVolume(*gong), 0.0f);
}

TEST_P(AudioSourceTest, AFullMixerCutsTheOldestOneShotButNeverTheMusic) {
  music->Play();
  gong->Play();
  auto clip = Clip("sounds/second.wav");
  // Beside the two own voices, kVoices - 2 one-shots fit; each of the 10 that follow has to push
  // another out. No step passes, so none ends by its own length.
  for (int i = 0; i < AudioSystem::kVoices + 8; ++i) gong->PlayOneShot(clip);
  EXPECT_EQ(audio().ActiveVoiceCount(), AudioSystem::kVoices);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(gong->IsPlaying()) << "one-shots are cut before an own voice";
}

TEST_P(AudioSourceTest, WithoutAClipNothingPlays) {
  gong->SetClip(nullptr);
  gong->Play();
  gong->PlayOneShot(nullptr);
  EXPECT_FALSE(gong->IsPlaying());
  EXPECT_EQ(audio().ActiveVoiceCount(), 0);
}

TEST_P(AudioSourceTest, OggClipsCountTheirLengthToo) {
  gong->SetClip(Clip("sounds/half.ogg"));
  ASSERT_TRUE(gong->clip);
  // Samples are there only with a device. Without one the length must be known all the same, or
  // the silent timing below would fail.
  EXPECT_EQ(gong->clip->HasSamples(), GetParam());
  gong->Play();
  game->Step(29);
  EXPECT_TRUE(gong->IsPlaying());
  game->Step(1);
  EXPECT_FALSE(gong->IsPlaying());
}

// ---- mixer channel volumes (device only) --------------------------------------------

class AudioMixerTest : public ::testing::Test {
 protected:
  AudioTestContent content;
};

TEST_F(AudioMixerTest, VolumeMuteAndGroupChangesReachTheMixerWithinTheFrame) {
  auto game = content.MakeGame(true);
  ASSERT_TRUE(game->engine().audio->HasDevice());
  ASSERT_TRUE(game->LoadScene(kScene));
  AudioSource* music = game->Find("Music")->GetComponent<AudioSource>();
  music->Play();
  // Only the music plays, so the first busy channel is its own. Mix_Volume with -1 reads without
  // changing, and the -1 returned for no channel matches no expected volume.
  auto channelVolume = [] {
    for (int i = 0; i < AudioSystem::kVoices; ++i)
      if (Mix_Playing(i)) return Mix_Volume(i, -1);
    return -1;
  };
  EXPECT_EQ(channelVolume(), MIX_MAX_VOLUME / 2);
  music->volume = 0.25f;  // a fade lowers the field each frame
  // volume is a plain field, so assigning it tells the mixer nothing; the step lets the audio
  // system carry it over, and 128 * 0.25 gives 32.
  game->Step(1);
  EXPECT_EQ(channelVolume(), MIX_MAX_VOLUME / 4);
  game->engine().audio->SetGroupMuted(AudioGroup::Music, true);
  game->Step(1);
  EXPECT_EQ(channelVolume(), 0);
  game->engine().audio->SetGroupMuted(AudioGroup::Music, false);
  game->Step(1);
  EXPECT_EQ(channelVolume(), MIX_MAX_VOLUME / 4);
}

}  // namespace
}  // namespace kb::test
