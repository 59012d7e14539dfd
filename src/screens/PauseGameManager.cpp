/*
 * PauseGame and ResumeGame switch the screen entity and the time scale, while the enable and
 * disable hooks handle the in-game UI, the sound and the input hold. The replay and main menu
 * buttons are wired in code on the first frame and lead to the same actions as the reflected
 * operations.
 */
#include "screens/PauseGameManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"

namespace kb {

KB_REFLECT(PauseGameManager) {
  t.Field("pauseMenuUI", &PauseGameManager::pauseMenuUI);
  t.Field("inGameUI", &PauseGameManager::inGameUI);
  t.Field("enableSFX", &PauseGameManager::enableSFX);
  t.Field("replayButton", &PauseGameManager::replayButton);
  t.Field("mainMenuButton", &PauseGameManager::mainMenuButton);
  t.Op("PauseGame", &PauseGameManager::PauseGame);
  t.Op("ResumeGame", &PauseGameManager::ResumeGame);
  t.Op("RestartLevel", &PauseGameManager::RestartLevel);
  t.Op("LoadMainMenu", &PauseGameManager::LoadMainMenu);
  t.Op("QuitGame", &PauseGameManager::QuitGame);
}

// One screen at a time: resuming from a pause opened over the death screen would start
// time again under a dead player.
void PauseGameManager::PauseGame() {
  if (screens::EndScreenShown(*this)) return;
  if (Entity* screen = pauseMenuUI.Get()) screen->SetActive(true);
  engine().SetTimeScale(0.0f);
}

void PauseGameManager::ResumeGame() {
  // The scale is set here because OnDisable leaves it alone: hiding the screen by another route
  // gives back the UI and input but keeps the game frozen.
  if (Entity* screen = pauseMenuUI.Get()) screen->SetActive(false);
  engine().SetTimeScale(1.0f);
}

void PauseGameManager::RestartLevel() { screens::RestartLevel(*this, pauseMenuUI); }

void PauseGameManager::LoadMainMenu() { screens::LoadMainMenu(*this, pauseMenuUI); }

void PauseGameManager::QuitGame() { screens::QuitGame(*this); }

void PauseGameManager::OnFirstFrame() {
  if (Button* replay = replayButton.Get()) {
    // Listeners are keyed by this component, so removing first leaves one registration, and one
    // click restarts once.
    replay->OnClick().RemoveListener(this);
    replay->OnClick().AddListener(this, [this] { OnReplayButtonClicked(); });
  }
  if (Button* mainMenu = mainMenuButton.Get()) {
    mainMenu->OnClick().RemoveListener(this);
    mainMenu->OnClick().AddListener(this, [this] { OnMainMenuButtonClicked(); });
  }
}

void PauseGameManager::OnEnable() {
  // Repeats what PauseGame does, so the game also freezes when the screen is activated directly.
  engine().SetTimeScale(0.0f);
  cover_.Cover(*this, inGameUI);
  screens::PlayOpeningSound(enableSFX);
  hold_.Take(*this);
}

void PauseGameManager::OnDisable() {
  cover_.Uncover(inGameUI);
  hold_.Give(*this);
}

// Covers removal while the hold is still taken; after a normal close the call has no effect.
void PauseGameManager::OnRemove() { hold_.Give(*this); }

}  // namespace kb
