#pragma once
// The chapter select: chapter i (from 0) can be pressed once a level of it is unlocked.
// What a chapter button does is up to the scene.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Button;

class ChaptersMenu : public Component {
 public:
  std::vector<Ref<Button>> chapterButtons;
  int levelsPerChapter = 10;

  void OnCreate() override;
  void OnFirstFrame() override;
};

}  // namespace kb
