#pragma once
// The intro: its pictures one after another, each for `delay` seconds of game time, then
// the first level. A skip button calls LoadFirstLevel.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class CutSceneController : public Component {
 public:
  std::vector<Ref<Entity>> imageBlocks;
  float delay = 0.0f;
  std::string nextLevelName = "Level 1";

  /// Loads `nextLevelName` at once.
  void LoadFirstLevel();

  void OnFirstFrame() override;

 private:
  Routine PictureSequence();
  bool loading_ = false;
};

}  // namespace kb
