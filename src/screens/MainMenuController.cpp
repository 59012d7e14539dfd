/*
 * Button handlers for the menu, bound by name through the reflected operations. The panel handlers
 * only switch their entity on, and an unset panel makes the call do nothing.
 */
#include "screens/MainMenuController.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(MainMenuController) {
  t.Field("settingsPanel", &MainMenuController::settingsPanel);
  t.Field("characterUpgradePanel", &MainMenuController::characterUpgradePanel);
  t.Field("quitButton", &MainMenuController::quitButton);
  t.Op("StartNewGame", &MainMenuController::StartNewGame);
  t.Op("ShowSettings", &MainMenuController::ShowSettings);
  t.Op("ShowCharacterUpgrade", &MainMenuController::ShowCharacterUpgrade);
  t.Op("QuitGame", &MainMenuController::QuitGame);
}

void MainMenuController::OnFirstFrame() {
#if defined(__ANDROID__) || defined(KB_TOUCH_DEVICE)
  // Compiled in for Android and touch builds only; elsewhere the button keeps the state the scene
  // gave it.
  if (Entity* quit = quitButton.Get()) quit->SetActive(false);
#endif
}

void MainMenuController::StartNewGame() {
  // The time scale is set on the engine, so it is put back to 1 here rather than left to the level
  // being loaded.
  engine().SetTimeScale(1.0f);
  engine().LoadScene("Level 1");
}

void MainMenuController::ShowSettings() {
  if (Entity* panel = settingsPanel.Get()) panel->SetActive(true);
}

void MainMenuController::ShowCharacterUpgrade() {
  if (Entity* panel = characterUpgradePanel.Get()) panel->SetActive(true);
}

void MainMenuController::QuitGame() { engine().Quit(); }

}  // namespace kb
