#pragma once
// The main menu: a new game (the first level, progress kept), and the upgrade and
// settings panels. On a phone the quit button is hidden: apps there are left, not quit.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class MainMenuController : public Component {
 public:
  Ref<Entity> settingsPanel;
  Ref<Entity> characterUpgradePanel;
  /// Shown on desktops only.
  Ref<Entity> quitButton;

  /// Loads "Level 1" directly; coins, upgrades and unlocked levels stay as stored.
  void StartNewGame();
  void ShowSettings();
  /// Shows the upgrade panel, which refreshes its labels as it opens.
  void ShowCharacterUpgrade();
  void QuitGame();

  void OnFirstFrame() override;
};

}  // namespace kb
