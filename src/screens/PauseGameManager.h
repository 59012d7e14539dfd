#pragma once
// The pause screen. It opens from the in-game pause button, Escape, the gamepad's Start
// and by itself when the game loses focus (see PauseShortcuts); while it is open the game
// is frozen, the in-game UI hidden and the player's actions held.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "screens/InLevelScreen.h"

namespace kb {

class AudioSource;
class Button;
class Entity;

class PauseGameManager : public Component {
 public:
  Ref<Entity> pauseMenuUI;
  Ref<Entity> inGameUI;
  Ref<AudioSource> enableSFX;
  Ref<Button> replayButton;
  Ref<Button> mainMenuButton;

  /// Opens the pause screen and freezes the game; refused while the death or
  /// level-complete screen is shown.
  void PauseGame();
  void ResumeGame();
  void RestartLevel();
  void LoadMainMenu();
  void QuitGame();

  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  void OnReplayButtonClicked() { RestartLevel(); }
  void OnMainMenuButtonClicked() { LoadMainMenu(); }

  screens::PlayerActionsHold hold_;
  screens::LevelUiCover cover_;
};

}  // namespace kb
