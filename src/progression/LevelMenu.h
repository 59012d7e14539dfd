#pragma once
// The level select: button i opens level i + 1 and can be pressed once that level is
// unlocked. Button 0 keeps what the scene gives it (the first level through the intro,
// always open).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Button;

class LevelMenu : public Component {
 public:
  std::vector<Ref<Button>> buttons;

  /// Loads the scene "Level <levelId>" with time running (also when a frozen screen
  /// asks); a level that is not in the game logs an error naming its scene and loads
  /// nothing.
  void OpenLevel(int levelId);
  /// Loads the scene "Intro", which goes on to the first level.
  void StartFirstLevelWithIntro();

  void OnCreate() override;
  void OnRemove() override;
};

}  // namespace kb
