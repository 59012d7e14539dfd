#pragma once
// The level-complete screen, opened by the level's exit: the game freezes and the
// in-game UI hides; restart, main menu and quit as on the pause screen.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "screens/InLevelScreen.h"

namespace kb {

class AudioSource;
class Entity;

class LevelCompleteManager : public Component {
 public:
  Ref<Entity> levelCompleteUI;
  Ref<Entity> inGameUI;
  Ref<AudioSource> enableSFX;

  /// Opens the level-complete screen and freezes the game.
  void PauseGame();
  void RestartLevel();
  void LoadMainMenu();
  void QuitGame();

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  screens::PlayerActionsHold hold_;
  screens::LevelUiCover cover_;
};

}  // namespace kb
