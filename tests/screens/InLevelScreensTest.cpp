// The in-level screens of the first valley: what opening and closing each one does, one
// screen at a time, restart and main menu from every screen, quit saving first, the ways
// into the pause screen, the player's actions held while a screen is open, and a frozen
// slow-motion wait.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/audio/AudioSource.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "screens/DeathScreenManager.h"
#include "screens/LevelCompleteManager.h"
#include "screens/LevelWithUi.h"
#include "screens/PauseGameManager.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Loads the first level with its UI showing, runs 20 steps and looks up the three screen managers
// once. Those pointers belong to the scene loaded here, so after a restart or a move to the main
// menu the tests look entities up again instead of using them.
struct Level {
  Level() {
    EXPECT_TRUE(test::LoadLevelShowingUi(game, "Level 1"));
    game.Step(20);
    pause = Screen("Pause Screen")->GetComponent<PauseGameManager>();
    death = Screen("Death Screen")->GetComponent<DeathScreenManager>();
    complete = Screen("Level Complete Screen")->GetComponent<LevelCompleteManager>();
  }
  // The lookup has to find closed screens as well, since the constructor and Shown() use the
  // result while the screen is inactive.
  Entity* Screen(const std::string& name) { return game->FindPath("Screens/" + name); }
  Entity* Ui() { return game->FindEntity("In-Game UI", true); }
  bool Shown(const std::string& name) { return Screen(name)->activeSelf(); }
  bool AnyScreenShown() {
    return Shown("Pause Screen") || Shown("Death Screen") || Shown("Level Complete Screen");
  }
  // Only queues the event; the game reacts to it in a later Step().
  void Key(KeyCode key, bool down) { game->input->QueueEvent(InputEvent::Key(key, down)); }
  // Press and release get a step each, so the key is seen down for a step and a following Tap()
  // counts as a new press.
  void Tap(KeyCode key) {
    Key(key, true);
    game.Step();
    Key(key, false);
    game.Step();
  }
  /// Kills the player and runs the death animation out.
  void Die() {
    // Far more than the 100 health of a fresh player, so a single hit kills.
    game.Find("Player")->GetComponent<PlayerHealth>()->TakeDamage(100000);
    game.Step(90);
  }
  test::TestGame game;
  PauseGameManager* pause = nullptr;
  DeathScreenManager* death = nullptr;
  LevelCompleteManager* complete = nullptr;
};

TEST(InLevelScreensTest, PausingFreezesHidesTheInGameUiAndPlaysItsSoundResumingUndoesIt) {
  Level l;
  // The manager is called directly here; the ways in by key, gamepad and lost focus have tests of
  // their own below.
  l.pause->PauseGame();
  l.game.Step();
  EXPECT_TRUE(l.Shown("Pause Screen"));
  EXPECT_EQ(l.game->timeScale(), 0.0f);
  EXPECT_FALSE(l.Ui()->activeSelf());
  EXPECT_TRUE(l.pause->enableSFX->IsPlaying());
  l.pause->ResumeGame();
  l.game.Step();
  EXPECT_FALSE(l.Shown("Pause Screen"));
  EXPECT_EQ(l.game->timeScale(), 1.0f);
  EXPECT_TRUE(l.Ui()->activeSelf());
}

TEST(InLevelScreensTest, TheLevelCompleteScreenFreezesTheGameWhenTheExitOpensIt) {
  Level l;
  // Activating the entity is all that is done, with no manager call and no step before the checks,
  // so the freeze and the hidden UI must follow from the activation itself.
  l.Screen("Level Complete Screen")->SetActive(true);
  EXPECT_EQ(l.game->timeScale(), 0.0f);
  EXPECT_FALSE(l.Ui()->activeSelf());
  EXPECT_TRUE(l.complete->enableSFX->IsPlaying());
}

// One screen at a time: a pause opened over the death screen would restart time under a
// dead player when it is resumed.
TEST(InLevelScreensTest, ThePauseScreenStaysShutWhileAnEndScreenIsShown) {
  for (const char* endScreen : {"Death Screen", "Level Complete Screen"}) {
    SCOPED_TRACE(endScreen);
    // A new level for each end screen, so the one opened in the first round is not still there in
    // the second.
    Level l;
    l.Screen(endScreen)->SetActive(true);
    // Three ways into the pause screen are tried in turn: the direct call, Escape and the loss of
    // focus. Time must still stand at 0 afterwards, so none of them may act as a resume either.
    l.pause->PauseGame();
    l.Tap(KeyCode::Escape);
    l.game->SetFocused(false);
    l.game.Step();
    EXPECT_FALSE(l.Shown("Pause Screen"));
    EXPECT_EQ(l.game->timeScale(), 0.0f);
  }
}

enum class Which { Pause, Death, Complete };
struct LeaveCase {
  const char* name;
  Which screen;
  bool mainMenu;
};

class LeaveScreenTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveScreenTest, RestartAndMainMenuLoadWithTimeRunningAndTheScreensClosed) {
  Level l;
  const LeaveCase& c = GetParam();
  // The reference turns false once its entity is destroyed. A restart ends in a scene with the
  // same name, so this is what shows that the level was really loaded again.
  Ref<Entity> oldPlayer = l.game.Find("Player");
  switch (c.screen) {
    case Which::Pause: l.pause->PauseGame(); break;
    // The player really dies here instead of the screen merely being activated, so the later check
    // for a living player shows that the restart brought back a fresh one.
    case Which::Death: l.Die(); break;
    case Which::Complete: l.Screen("Level Complete Screen")->SetActive(true); break;
  }
  l.game.Step();
  ASSERT_TRUE(l.AnyScreenShown());
  ASSERT_EQ(l.game->timeScale(), 0.0f);
  switch (c.screen) {
    case Which::Pause: c.mainMenu ? l.pause->LoadMainMenu() : l.pause->RestartLevel(); break;
    case Which::Death: c.mainMenu ? l.death->LoadMainMenu() : l.death->RestartLevel(); break;
    case Which::Complete: c.mainMenu ? l.complete->LoadMainMenu() : l.complete->RestartLevel(); break;
  }
  // The load has taken effect after this step, and the managers held by l are not used from here
  // on.
  l.game.Step();
  EXPECT_EQ(l.game->timeScale(), 1.0f);
  EXPECT_FALSE(oldPlayer) << "the scene was loaded again";
  EXPECT_EQ(l.game->ActiveSceneName(), c.mainMenu ? "Main Menu" : "Level 1");
  EXPECT_FALSE(l.game->input->ActionMapsHeld("Player")) << "no hold outlives its screen";
  // These checks need the level's own screens and player, so they run only for a restart.
  if (!c.mainMenu) {
    EXPECT_FALSE(l.AnyScreenShown());
    Entity* player = l.game.Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->GetComponent<PlayerHealth>()->isPlayerAlive);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LeaveScreenTest,
                         ::testing::Values(LeaveCase{"RestartFromPause", Which::Pause, false},
                                           LeaveCase{"RestartFromDeath", Which::Death, false},
                                           LeaveCase{"RestartFromLevelComplete", Which::Complete, false},
                                           LeaveCase{"MainMenuFromPause", Which::Pause, true},
                                           LeaveCase{"MainMenuFromDeath", Which::Death, true},
                                           LeaveCase{"MainMenuFromLevelComplete", Which::Complete, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InLevelScreensTest, QuittingSavesTheStoreFirst) {
  test::TempDir data;
  {
    // The game gets a known data directory so that its store.json can be read below.
    test::TestGame game{test::TestGameOptions{.dataDir = data.path()}};
    ASSERT_TRUE(game->LoadSceneNow("Level 1"));
    game.Step();
    game->store().SetInt("PlayerCoins", 77);
    game->FindPath("Screens/Pause Screen")->GetComponent<PauseGameManager>()->QuitGame();
    EXPECT_TRUE(game->QuitRequested());
    // The file is read while the game still exists, so the 77 must have been written by QuitGame()
    // and not by the game's teardown.
    std::ifstream in(data.File("store.json"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("77"), std::string::npos) << text.str();
  }
}

TEST(InLevelScreensTest, EscapeOpensAndClosesThePauseScreen) {
  Level l;
  l.Tap(KeyCode::Escape);
  EXPECT_TRUE(l.Shown("Pause Screen"));
  EXPECT_EQ(l.game->timeScale(), 0.0f);
  l.Tap(KeyCode::Escape);
  EXPECT_FALSE(l.Shown("Pause Screen"));
  EXPECT_EQ(l.game->timeScale(), 1.0f);
  // A third press shows that closing by key leaves the toggle ready for another round.
  l.Tap(KeyCode::Escape);
  EXPECT_TRUE(l.Shown("Pause Screen")) << "and opens it again";
}

TEST(InLevelScreensTest, AGamepadsStartTogglesThePauseScreen) {
  Level l;
  // The pad is connected, and a step run, before its buttons are used.
  l.game->input->QueueEvent(InputEvent::Of(InputEventType::PadConnect, 0));
  l.game.Step();
  // Each round is one full press and release, so the screen has to change once per press: open,
  // closed, open. A toggle that also acted on the release would fail in the first round.
  for (bool shown : {true, false, true}) {
    l.game->input->QueueEvent(InputEvent::PadButtonChange(0, GamepadButton::Start, true));
    l.game.Step();
    l.game->input->QueueEvent(InputEvent::PadButtonChange(0, GamepadButton::Start, false));
    l.game.Step();
    EXPECT_EQ(l.Shown("Pause Screen"), shown);
  }
}

TEST(InLevelScreensTest, LosingFocusPausesAndComingBackDoesNotResume) {
  Level l;
  l.game->SetFocused(false);
  l.game.Step();
  EXPECT_TRUE(l.Shown("Pause Screen"));
  l.game->SetFocused(true);
  // Several steps, so that a resume coming a little after the focus returns would show as well.
  l.game.Step(5);
  EXPECT_TRUE(l.Shown("Pause Screen"));
  EXPECT_EQ(l.game->timeScale(), 0.0f);
}

// Space presses the focused button of a screen; it must not also jump, neither at once
// nor when the game runs again.
TEST(InLevelScreensTest, TheKeysThatWorkAScreenNeitherJumpNorWaitForPlayToResume) {
  Level l;
  Entity* player = l.game.Find("Player");
  auto* movement = player->GetComponent<PlayerMovement>();
  // The ninja must stand on the ground first; otherwise the unchanged height below would say
  // nothing about jumping.
  ASSERT_TRUE(movement->isOnGround);
  const float groundY = player->Position().y;
  l.Tap(KeyCode::Escape);
  ASSERT_TRUE(l.Shown("Pause Screen"));
  l.Tap(KeyCode::Space);  // presses Resume, which has the focus
  EXPECT_FALSE(l.Shown("Pause Screen"));
  // Gives a jump remembered from the press time to show once the game runs again.
  l.game.Step(20);
  EXPECT_NEAR(player->Position().y, groundY, 0.05f) << "no jump came out of the press";
  EXPECT_EQ(movement->jumpsCount, 0);
  // Held through the close, Space still does nothing until it is pressed anew.
  l.Tap(KeyCode::Escape);
  // Pressed without a release: the press closes the screen through Resume, and the key is still
  // down while play goes on.
  l.Key(KeyCode::Space, true);
  l.game.Step();
  ASSERT_FALSE(l.Shown("Pause Screen"));
  l.game.Step(20);
  EXPECT_NEAR(player->Position().y, groundY, 0.05f);
  // The release is handled in a step of its own, so that the following Tap() is a new press.
  l.Key(KeyCode::Space, false);
  l.game.Step();
  l.Tap(KeyCode::Space);
  l.game.Step(10);
  // Also proves that Space does jump in this setup, without which the two checks for no jump would
  // mean little.
  EXPECT_GT(player->Position().y, groundY + 0.5f) << "a new press jumps";
}

// The screens' buttons work with a pointer too: the mouse resumes from the pause screen,
// a finger restarts from the death screen.
TEST(InLevelScreensTest, TheMouseAndAFingerPressTheScreensButtons) {
  Level l;
  // The UI and the input system are both told the same 1280 by 720 size, so that positions taken
  // from the layout match those of the pointer events.
  l.game->ui->SetScreenSizeOverride({1280.0f, 720.0f});
  l.game->input->QueueEvent(InputEvent::Of(InputEventType::WindowSize, 0, 1280, 720));
  // Gives the middle of an element's screen rectangle in pixels. It is called only after the
  // screen has been opened and stepped.
  auto centre = [&](const std::string& path) {
    const Rect r = l.game->FindPath(path)->GetComponent<UiRect>()->ScreenRect();
    return Vec2{r.x + r.w / 2, r.y + r.h / 2};
  };
  l.pause->PauseGame();
  l.game.Step(2);
  const Vec2 resume = centre("Screens/Pause Screen/Panel/Resume");
  l.game->input->QueueEvent(InputEvent::Of(InputEventType::MouseMove, 0, resume.x, resume.y));
  l.game->input->QueueEvent(InputEvent::Of(InputEventType::MouseButtonDown, 0));
  l.game.Step();
  l.game->input->QueueEvent(InputEvent::Of(InputEventType::MouseButtonUp, 0));
  l.game.Step();
  EXPECT_FALSE(l.Shown("Pause Screen"));
  EXPECT_EQ(l.game->timeScale(), 1.0f);

  // Taken just before the death, so a false reference at the end can only come from the restart
  // pressed by the finger.
  Ref<Entity> oldPlayer = l.game.Find("Player");
  l.Die();
  ASSERT_TRUE(l.Shown("Death Screen"));
  const Vec2 restart = centre("Screens/Death Screen/Panel/Restart");
  // Touch positions are given as fractions of the window, unlike the mouse's pixels: x = 640
  // becomes 640 / 1280 = 0.5.
  l.game->input->QueueEvent(InputEvent::Of(InputEventType::TouchDown, 3, restart.x / 1280, restart.y / 720));
  l.game.Step();
  l.game->input->QueueEvent(InputEvent::Of(InputEventType::TouchUp, 3, restart.x / 1280, restart.y / 720));
  l.game.Step(2);
  EXPECT_FALSE(oldPlayer) << "the level was started over";
  EXPECT_EQ(l.game->timeScale(), 1.0f);
}

// The hurt cooldown stands for any wait on game time: a slow-motion wait does not run on
// while the pause screen has the game frozen.
TEST(InLevelScreensTest, PausingDuringASlowMotionWaitFreezesIt) {
  Level l;
  auto* health = l.game.Find("Player")->GetComponent<PlayerHealth>();
  l.game->SetTimeScale(0.3f);
  // One point of damage starts the cooldown without killing the player, which would bring up the
  // death screen instead.
  health->TakeDamage(1);
  ASSERT_TRUE(health->isOnCooldown);
  l.pause->PauseGame();
  // Left running at 0.3, five seconds would give 1.5 seconds of game time, more than the 1.1
  // seconds that are enough to end the cooldown below. It must still be on, so the pause has
  // stopped the wait and not just slowed it.
  l.game.StepSeconds(5.0f);
  EXPECT_TRUE(health->isOnCooldown);
  l.pause->ResumeGame();
  l.game.StepSeconds(1.1f);
  EXPECT_FALSE(health->isOnCooldown);
}

}  // namespace
}  // namespace kb
