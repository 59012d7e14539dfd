/*
 * Opening and closing run through the enable and disable hooks: enabling covers the level's UI,
 * stops time and holds the player's input, and disabling gives back the UI and the input. Time is
 * not restarted on disable; the restart and main menu actions set it to 1 before they load.
 */
#include "screens/LevelCompleteManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(LevelCompleteManager) {
  t.Field("levelCompleteUI", &LevelCompleteManager::levelCompleteUI);
  t.Field("inGameUI", &LevelCompleteManager::inGameUI);
  t.Field("enableSFX", &LevelCompleteManager::enableSFX);
  t.Op("PauseGame", &LevelCompleteManager::PauseGame);
  t.Op("RestartLevel", &LevelCompleteManager::RestartLevel);
  t.Op("LoadMainMenu", &LevelCompleteManager::LoadMainMenu);
  t.Op("QuitGame", &LevelCompleteManager::QuitGame);
}

void LevelCompleteManager::PauseGame() {
  if (Entity* screen = levelCompleteUI.Get()) screen->SetActive(true);
  engine().SetTimeScale(0.0f);
}

void LevelCompleteManager::RestartLevel() { screens::RestartLevel(*this, levelCompleteUI); }

void LevelCompleteManager::LoadMainMenu() { screens::LoadMainMenu(*this, levelCompleteUI); }

void LevelCompleteManager::QuitGame() { screens::QuitGame(*this); }

void LevelCompleteManager::OnEnable() {
  // Also activates the screen when this component was enabled by some way other than PauseGame.
  if (Entity* screen = levelCompleteUI.Get()) screen->SetActive(true);
  cover_.Cover(*this, inGameUI);
  screens::PlayOpeningSound(enableSFX);
  engine().SetTimeScale(0.0f);
  hold_.Take(*this);
}

void LevelCompleteManager::OnDisable() {
  cover_.Uncover(inGameUI);
  hold_.Give(*this);
}

// Does nothing if OnDisable has already released the hold.
void LevelCompleteManager::OnRemove() { hold_.Give(*this); }

}  // namespace kb
