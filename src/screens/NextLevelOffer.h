#pragma once
// The level-complete screen's way on: its "Next level" button shows only when the game
// has a level after this one. The button opens it through LevelMenu.OpenLevel, bound in
// the level's data with the next level's number; a binding to another level (a level
// copied from another one) is reported when the level loads, so `--check` finds it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Button;

class NextLevelOffer : public Component {
 public:
  Ref<Button> nextLevelButton;

  void OnCreate() override;
  void OnEnable() override;

 private:
  /// The number of the level after this scene's, when the game has it; else 0.
  int NextLevel() const;
};

}  // namespace kb
