#pragma once
// A level's title card: the level's title over a black screen, then the black fades
// away while the name grows, and the in-game controls come up at 6.1 s of game time.
// The card waits on scaled time, so a pause during it holds it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Image;

class StartGameUIController : public Component {
 public:
  Ref<Entity> blackScreenTransition;
  Ref<Entity> levelTitle;
  Ref<Entity> levelName;
  Ref<Entity> inGameUi;
  /// The first image in the overlay (found on the first frame when unset).
  Ref<Image> blackScreenImage;
  /// Alpha taken off the overlay per second of game time.
  float transitionSpeed = 3.0f;
  bool startFadeOut = false;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  Routine TitleSequence();
};

}  // namespace kb
