#pragma once
// The death screen, opened by PlayerDeathUI when the death animation ends: the game
// freezes, the in-game UI hides, and the respawn button shows only while a checkpoint is
// set. Restart, main menu and quit as on the pause screen.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "screens/InLevelScreen.h"

namespace kb {

class AudioSource;
class Entity;

class DeathScreenManager : public Component {
 public:
  Ref<Entity> pauseMenuUI;
  Ref<Entity> inGameUI;
  Ref<AudioSource> enableSFX;
  Ref<Entity> checkpointButton;

  /// Closes the death screen and lets time run again (after the respawn moved the player).
  void ResumeGame();
  void RestartLevel();
  void LoadMainMenu();
  void QuitGame();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  void UpdateCheckpointButtonState();

  screens::PlayerActionsHold hold_;
  screens::LevelUiCover cover_;
};

}  // namespace kb
