// The shared sounds: slots started by number, a sounding slot restarted, the random sword
// swing that stays silent when its pick is still sounding, and the level template.

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "presentation/AudioManager.h"
#include "support/TestGame.h"

namespace kb {
namespace {

using test::TestGame;

const char* kScene = R"({"entities": [
  {"name": "Audio", "components": [{"type": "AudioManager",
     "sfx": ["./Heal", "./Coin"], "music": ["./Track"], "katanaSFX": ["./Swing A", "./Swing B"]}],
   "children": [
     {"name": "Heal", "components": [{"type": "AudioSource", "clip": "sounds/heal.wav"}]},
     {"name": "Coin", "components": [{"type": "AudioSource", "clip": "sounds/coin.wav"}]},
     {"name": "Track", "components": [{"type": "AudioSource", "clip": "sounds/music_level.wav", "loop": true}]},
     {"name": "Swing A", "components": [{"type": "AudioSource", "clip": "sounds/sword_swing_0.wav"}]},
     {"name": "Swing B", "components": [{"type": "AudioSource", "clip": "sounds/sword_swing_1.wav"}]}
   ]}
]})";

struct AudioGame {
  AudioGame() {
    EXPECT_TRUE(game.LoadScene(kScene));
    game.Step();
    manager = AudioManager::instance;
  }
  AudioSource* Source(const std::string& name) { return game.Find(name)->GetComponent<AudioSource>(); }
  TestGame game;
  AudioManager* manager = nullptr;
};

TEST(AudioManagerTest, PlaySfxStartsTheSlotAndRestartsOneStillSounding) {
  AudioGame a;
  ASSERT_EQ(a.manager, a.game.Find("Audio")->GetComponent<AudioManager>());
  a.manager->PlaySFX(1);
  EXPECT_TRUE(a.Source("Coin")->IsPlaying());
  EXPECT_FALSE(a.Source("Heal")->IsPlaying());
  a.game.Step(6);
  const double later = a.Source("Coin")->PlaybackTime();
  ASSERT_GT(later, 0.05);
  a.manager->PlaySFX(1);
  EXPECT_LT(a.Source("Coin")->PlaybackTime(), later);
  EXPECT_TRUE(a.Source("Coin")->IsPlaying());

  a.manager->PlayMusic(0);
  EXPECT_TRUE(a.Source("Track")->IsPlaying());
}

TEST(AudioManagerTest, ASlotOutsideTheListIsNamedAndNothingPlays) {
  AudioGame a;
  for (int index : {-1, 2, 17}) {
    a.manager->PlaySFX(index);
    EXPECT_TRUE(a.game.log().Contains("no sfx slot " + std::to_string(index))) << index;
  }
  a.manager->PlayMusic(3);
  EXPECT_TRUE(a.game.log().Contains("no music slot 3"));
  EXPECT_FALSE(a.Source("Heal")->IsPlaying());
  EXPECT_FALSE(a.Source("Coin")->IsPlaying());
}

// The pick is drawn from the run's generator: a copy of it tells which swing a strike
// picks. A strike that picks the sounding swing plays nothing, though the other is idle.
TEST(AudioManagerTest, ARandomSwingWhosePickIsStillSoundingStaysSilent) {
  AudioGame a;
  AudioSource* swingA = a.Source("Swing A");
  AudioSource* swingB = a.Source("Swing B");
  swingA->Play();
  a.game.Step(3);
  const double aTime = swingA->PlaybackTime();
  bool tried = false;
  for (int i = 0; i < 32 && !tried; ++i) {
    Random predict = a.game->random();
    if (predict.Range(0, 2) != 0) {
      a.game->random().Range(0, 2);  // skip a draw that would pick the idle swing
      continue;
    }
    a.manager->PlayRandomKatanaSFX();
    tried = true;
  }
  ASSERT_TRUE(tried);
  EXPECT_FALSE(swingB->IsPlaying()) << "the idle swing must not stand in for the sounding one";
  EXPECT_GE(swingA->PlaybackTime(), aTime) << "the sounding swing is not restarted";

  Random predict = a.game->random();
  while (predict.Range(0, 2) != 1) {
    a.game->random().Range(0, 2);
    predict = a.game->random();
  }
  a.manager->PlayRandomKatanaSFX();
  EXPECT_TRUE(swingB->IsPlaying());
}

TEST(AudioManagerTest, OneSwingCannotOverlapItself) {
  TestGame game;
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Audio", "components": [{"type": "AudioManager", "katanaSFX": ["./Swing"]}],
     "children": [{"name": "Swing", "components": [{"type": "AudioSource", "clip": "sounds/sword_swing_0.wav"}]}]}]})"));
  game.Step();
  AudioSource* swing = game.Find("Swing")->GetComponent<AudioSource>();
  AudioManager::instance->PlayRandomKatanaSFX();
  ASSERT_TRUE(swing->IsPlaying());
  game.Step(4);
  const double t = swing->PlaybackTime();
  AudioManager::instance->PlayRandomKatanaSFX();
  EXPECT_GE(swing->PlaybackTime(), t);
  // Once it has finished, the next strike sounds again.
  game.StepSeconds(static_cast<float>(swing->clip->length()) + 0.1f);
  EXPECT_FALSE(swing->IsPlaying());
  AudioManager::instance->PlayRandomKatanaSFX();
  EXPECT_TRUE(swing->IsPlaying());
}

TEST(AudioManagerTest, TheInstanceFollowsTheSceneAndIsEmptyInASceneWithout) {
  TestGame game;
  ASSERT_TRUE(game.LoadScene(kScene));
  AudioManager* first = AudioManager::instance;
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Empty"}]})"));
  EXPECT_EQ(AudioManager::instance, nullptr);
}

// Every level takes its sounds from the shared template: all seventeen effect slots and
// the swings hold a sound, the free ones included, so scene hooks can use any index.
TEST(AudioManagerTest, LevelOneCarriesTheSharedSoundsWithEverySlotFilled) {
  TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  AudioManager* m = AudioManager::instance;
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->sfx.size(), 17u);
  for (size_t i = 0; i < m->sfx.size(); ++i) {
    ASSERT_TRUE(m->sfx[i]) << "slot " << i;
    EXPECT_TRUE(m->sfx[i]->clip) << "slot " << i;
  }
  ASSERT_FALSE(m->katanaSFX.empty());
  for (const auto& s : m->katanaSFX) EXPECT_TRUE(s && s->clip);
  ASSERT_FALSE(m->music.empty());
  game.Step();
  EXPECT_TRUE(m->music[0]->IsPlaying()) << "the level's music starts by itself";
}

}  // namespace
}  // namespace kb
