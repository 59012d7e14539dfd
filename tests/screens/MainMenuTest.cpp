// The shipped main menu: where focus starts, a new game, the panels and the settings
// switches with what they do to the sound.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "progression/LevelScenes.h"
#include "screens/MainMenuController.h"
#include "screens/SettingsManager.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// GoogleTest builds a fresh fixture, and so a fresh `game` and store, for each TEST_F. The helpers
// still take the game as a parameter, because tests that loop over cases build their own game per
// case and leave `game` unopened.
class MainMenuTest : public ::testing::Test {
 protected:
  // The ASSERT returns from this helper, not from the calling test: a failed load is recorded as a
  // failure, yet the test's next lines still run.
  void Open(test::TestGame& g) {
    ASSERT_TRUE(g->LoadSceneNow("Main Menu"));
    g.Step(2);
  }
  // Dereferences both lookups unchecked, so the menu scene must be open.
  MainMenuController& Menu(test::TestGame& g) {
    return *g->FindPath("Menu Canvas")->GetComponent<MainMenuController>();
  }
  // `row` is the name of an object below the settings window, "Music" or "Effects" here. The
  // result belongs to the loaded scene, so look it up again after a reload instead of keeping it.
  Toggle* Switch(test::TestGame& g, const char* row) {
    return g->FindPath(std::string("Menu Canvas/Settings/Window/") + row + "/Switch")->GetComponent<Toggle>();
  }
  /// Opens the settings panel and lets its first frame run.
  void ShowSettings(test::TestGame& g) {
    Menu(g).ShowSettings();
    g.Step();
  }
  test::TestGame game;
};

TEST_F(MainMenuTest, FocusStartsOnNewGameAndOnlyTheFirstLevelAndChapterAreOpen) {
  Open(game);
  // ASSERT, since the next line dereferences the focused item.
  ASSERT_NE(game->ui->Focused(), nullptr);
  EXPECT_EQ(game->ui->Focused()->entity().name(), "New Game");
  for (int level = 1; level <= 10; ++level) {
    const Button* b = game->FindPath("Menu Canvas/Level Select/Window/Level " + std::to_string(level))->GetComponent<Button>();
    EXPECT_EQ(b->IsInteractable(), level == 1) << "level " << level;
  }
  // The chapter panel is switched on and given a frame before its button's state is read.
  game->FindPath("Menu Canvas/Chapter Select")->SetActive(true);
  game.Step();
  EXPECT_TRUE(game->FindPath("Menu Canvas/Chapter Select/Window/Chapter 1")->GetComponent<Button>()->IsInteractable());
}

// The chapter leads to its ten levels; each level's button opens that level once it is
// unlocked, and the ones beyond stay shut.
TEST_F(MainMenuTest, TheChapterShowsItsLevelsAndEachUnlockedButtonOpensItsLevel) {
  // A low, a middle and the last level. With 8 stored, buttons 1 to 8 must be open and 9 and 10
  // shut; with 10 stored nothing is left beyond.
  for (int level : {2, 8, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    test::TestGame g;
    // Stored before the menu loads, so the buttons are set up from this value.
    g->store().SetInt(kUnlockedLevelKey, level);
    Open(g);
    g->FindPath("Menu Canvas/Chapter Select")->SetActive(true);
    g.Step();
    g->FindPath("Menu Canvas/Chapter Select/Window/Chapter 1")->GetComponent<Button>()->Click();
    g.Step();
    // The chapter's click swaps the two panels. ActiveInHierarchy also needs the parents active,
    // so a panel under a hidden parent would not count as shown.
    EXPECT_FALSE(g->FindPath("Menu Canvas/Chapter Select")->ActiveInHierarchy());
    ASSERT_TRUE(g->FindPath("Menu Canvas/Level Select")->ActiveInHierarchy());
    for (int other = 1; other <= 10; ++other)
      EXPECT_EQ(g->FindPath("Menu Canvas/Level Select/Window/Level " + std::to_string(other))
                    ->GetComponent<Button>()
                    ->IsInteractable(),
                other <= level)
          << "level " << other;
    // The loop above has just shown this button to be interactable; the scene change is checked
    // after one more frame.
    g->FindPath("Menu Canvas/Level Select/Window/Level " + std::to_string(level))->GetComponent<Button>()->Click();
    g.Step();
    EXPECT_EQ(g->ActiveSceneName(), LevelSceneName(level));
  }
}

// The same "Levels" button reached with each kind of device (the window is 1280x720; the
// button's middle is at 640, 352, the level select's "Back" at 640, 544).
TEST_F(MainMenuTest, EveryDeviceOpensAndClosesTheLevelSelect) {
  // `open` and `close` are playback scripts whose lines start with a frame number; they are joined
  // into one file and told apart by the gap between them, up to frame 24 and from frame 40.
  struct Case {
    const char* device;
    const char* open;
    const char* close;
  };
  // Touch positions are fractions of the window: 0.489 * 720 is about 352 and 0.756 * 720 about
  // 544, the same two buttons the mouse case hits in pixels. Keyboard and gamepad start from the
  // focused "New Game" and press down twice.
  const Case cases[] = {
      {"keyboard", "10 key down downArrow\n12 key up downArrow\n16 key down downArrow\n18 key up downArrow\n"
                   "22 key down enter\n24 key up enter\n",
       "40 key down escape\n42 key up escape\n"},
      {"gamepad", "5 pad 0 connect Test Pad\n10 pad 0 button down dpdown\n12 pad 0 button up dpdown\n"
                  "16 pad 0 button down dpdown\n18 pad 0 button up dpdown\n22 pad 0 button down south\n"
                  "24 pad 0 button up south\n",
       "40 pad 0 button down east\n42 pad 0 button up east\n"},
      {"mouse", "10 mouse move 640 352\n12 mouse button down left\n14 mouse button up left\n",
       "40 mouse move 640 544\n42 mouse button down left\n44 mouse button up left\n"},  // "Back"
      {"touch", "10 touch down 0 0.5 0.489\n14 touch up 0\n", "40 touch down 0 0.5 0.756\n44 touch up 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    test::TestGame g;
    const std::string file = g.dataDir() + "/input.txt";
    {
      // The stream's own scope closes and flushes the file before playback opens it.
      std::ofstream out(file);
      out << "1 window 1280 720\n" << c.open << c.close;
    }
    // The menu is up before playback starts, so the two frames that Open runs come before the
    // script.
    Open(g);
    ASSERT_TRUE(g->input->StartPlayback(file));
    // Thirty frames take in the whole opening part, which ends by frame 24, and stop short of the
    // closing part at 40.
    g.Step(30);
    EXPECT_TRUE(g->FindPath("Menu Canvas/Level Select")->activeSelf());
    // A press that landed on "New Game" instead would have left the menu.
    EXPECT_EQ(g->ActiveSceneName(), "Main Menu");
    // Fifty frames in all, past the last closing event at 44.
    g.Step(20);
    EXPECT_FALSE(g->FindPath("Menu Canvas/Level Select")->activeSelf());
  }
}

TEST_F(MainMenuTest, ANewGameKeepsCoinsStatsAndUnlockedLevels) {
  // The values go in before the menu loads; the same store is read again after the change of
  // scene.
  Store& store = game->store();
  store.SetInt("PlayerCoins", 40);
  store.SetInt("PlayerDamage", 3);
  store.SetInt("PlayerMaxHealth", 120);
  store.SetInt(kUnlockedLevelKey, 3);
  // A copy taken before any scene runs, to compare with at the end.
  const auto before = store.Values();
  Open(game);
  Menu(game).ShowCharacterUpgrade();
  game.Step();
  EXPECT_EQ(game->FindPath("Menu Canvas/Upgrade Panel/Coins/Value")->GetComponent<TextLabel>()->GetText(), "40");
  game->FindPath("Menu Canvas/Main Panel/New Game")->GetComponent<Button>()->Click();
  game.Step();
  EXPECT_EQ(game->ActiveSceneName(), "Level 1");
  // A few more frames give the level's own start-up a chance to overwrite something before the
  // store is checked.
  game.Step(5);
  EXPECT_EQ(store.GetInt("PlayerCoins"), 40);
  EXPECT_EQ(store.GetInt("PlayerDamage"), 3);
  EXPECT_EQ(store.GetInt("PlayerMaxHealth"), 120);
  EXPECT_EQ(store.GetInt(kUnlockedLevelKey), 3);
  // The default of -999 makes a key that was removed fail, even where its old value was 0. Keys
  // added meanwhile are not compared.
  for (const auto& [key, value] : before) EXPECT_EQ(store.GetInt(key, -999), value) << key;
}

TEST_F(MainMenuTest, BothSwitchesShowOnWithAFreshStore) {
  Open(game);
  ShowSettings(game);
  EXPECT_TRUE(Switch(game, "Music")->IsOn());
  EXPECT_TRUE(Switch(game, "Effects")->IsOn());
  EXPECT_FALSE(game->audio->IsGroupMuted(AudioGroup::Music));
  EXPECT_FALSE(game->audio->IsGroupMuted(AudioGroup::Effects));
  EXPECT_FALSE(game->store().HasKey(SettingsManager::MUSIC_PREF_KEY));  // showing them stores nothing
}

TEST_F(MainMenuTest, MusicOffIsStoredSilencesTheMusicAndIsShownOnTheNextVisit) {
  Open(game);
  ShowSettings(game);
  // Taken after the panel is shown, so the rise checked below comes from the flip and not from
  // opening the menu.
  const int flushes = game->store().FlushCount();
  Switch(game, "Music")->Flip();
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(game->store().GetInt(SettingsManager::MUSIC_PREF_KEY, -1), 0);
  EXPECT_GT(game->store().FlushCount(), flushes);
  EXPECT_TRUE(game->audio->IsGroupMuted(AudioGroup::Music));  // at once
  EXPECT_FALSE(game->audio->IsGroupMuted(AudioGroup::Effects));
  const AudioSource* music = game->FindPath("Music")->GetComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  // The volume is asked for the source itself, to show that the group's mute reaches the menu's
  // music.
  EXPECT_EQ(game->audio->EffectiveVolume(*music), 0.0f);

  // Into a level and back: the music stays silent and the switch shows off.
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  game.Step(2);
  EXPECT_TRUE(game->audio->IsGroupMuted(AudioGroup::Music));
  // The menu is loaded anew, so the switch has to take its state from what was kept, not from the
  // old toggle.
  Open(game);
  ShowSettings(game);
  EXPECT_FALSE(Switch(game, "Music")->IsOn());
  EXPECT_TRUE(Switch(game, "Effects")->IsOn());

  // Flipping back stores 1 rather than removing the key, and lifts the mute at once.
  Switch(game, "Music")->Flip();
  EXPECT_EQ(game->store().GetInt(SettingsManager::MUSIC_PREF_KEY, -1), 1);
  EXPECT_FALSE(game->audio->IsGroupMuted(AudioGroup::Music));
}

TEST_F(MainMenuTest, TheEffectsSwitchSilencesOnlyTheEffects) {
  Open(game);
  ShowSettings(game);
  Switch(game, "Effects")->Flip();
  // The effects switch is kept under VFX_PREF_KEY.
  EXPECT_EQ(game->store().GetInt(SettingsManager::VFX_PREF_KEY, -1), 0);
  EXPECT_TRUE(game->audio->IsGroupMuted(AudioGroup::Effects));
  EXPECT_FALSE(game->audio->IsGroupMuted(AudioGroup::Music));
}

TEST_F(MainMenuTest, StoredSwitchesHoldFromTheStartOfTheNextRunInAnyScene) {
  struct Case {
    int music, effects;  // -1: not stored
    bool musicOn, effectsOn;
  };
  // A missing value counts as on, and a stored one is on just when it is 1: the last case stores 2
  // and -7 and expects both off.
  const Case cases[] = {{-1, -1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {2, -7, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("music " + std::to_string(c.music) + ", effects " + std::to_string(c.effects));
    // Declared before both games, so the directory outlives them and carries the store from one
    // run to the next.
    test::TempDir data;
    {
      // The inner scope ends the first run before the second opens the same directory.
      test::TestGame first{test::TestGameOptions{.dataDir = data.path()}};
      // With -1 the key is left unwritten, which is how the first case gets its empty store.
      if (c.music != -1) first->store().SetInt(SettingsManager::MUSIC_PREF_KEY, c.music);
      if (c.effects != -1) first->store().SetInt(SettingsManager::VFX_PREF_KEY, c.effects);
      ASSERT_TRUE(first->store().Flush());
    }
    test::TestGame next{test::TestGameOptions{.dataDir = data.path()}};
    // No scene is loaded yet, so the mute must come from the game's own start-up and not from the
    // settings panel.
    EXPECT_EQ(next->audio->IsGroupMuted(AudioGroup::Music), !c.musicOn);  // before any scene
    ASSERT_TRUE(next->LoadSceneNow("Level 1"));
    next.Step();
    EXPECT_EQ(next->audio->IsGroupMuted(AudioGroup::Music), !c.musicOn);
    EXPECT_EQ(next->audio->IsGroupMuted(AudioGroup::Effects), !c.effectsOn);
    // The panel's switches must agree with the mutes that were set without it.
    Open(next);
    ShowSettings(next);
    EXPECT_EQ(Switch(next, "Music")->IsOn(), c.musicOn);
    EXPECT_EQ(Switch(next, "Effects")->IsOn(), c.effectsOn);
  }
}

TEST_F(MainMenuTest, PanelsOpenAndCloseAndQuitEndsTheGame) {
  Open(game);
  // Both panels are opened in the same frame: showing one does not close the other.
  Menu(game).ShowSettings();
  Menu(game).ShowCharacterUpgrade();
  game.Step();
  EXPECT_TRUE(game->FindPath("Menu Canvas/Settings")->activeSelf());
  EXPECT_TRUE(game->FindPath("Menu Canvas/Upgrade Panel")->activeSelf());
  // Closing takes effect at once, so no frame is run before the check.
  game->FindPath("Menu Canvas/Settings")->GetComponent<SettingsManager>()->CloseWindowPanel();
  EXPECT_FALSE(game->FindPath("Menu Canvas/Settings")->activeSelf());
  // Checked before the click, so that the request seen after it is known to come from the button.
  EXPECT_FALSE(game->QuitRequested());
  game->FindPath("Menu Canvas/Main Panel/Quit")->GetComponent<Button>()->Click();
  EXPECT_TRUE(game->QuitRequested());
}

}  // namespace
}  // namespace kb
