#pragma once
// A level's title card: the level's title over a black screen, then the black fades
// away while the name grows, and the in-game controls come up at 6.1 s of game time.
// The card waits on scaled time, so a pause during it holds it. An in-level screen
// opened meanwhile (pause, death) shows over the level, not over black: the card steps
// aside while it is open and comes back as it was when it closes.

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

  /// Called by an in-level screen as it opens (true) and closes (false). While any is
  /// open the black screen and the title are put away; when the last one closes they
  /// come back as they were, and the card goes on from where it stood.
  void SetCoveredByScreen(bool covered);
  /// True while the card has yet to bring up `ui` as its in-game UI: until then it is
  /// the card's to show, not a closing screen's.
  bool HoldsInGameUi(const Entity* ui) const { return sequenceRunning_ && ui && inGameUi.Get() == ui; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  Routine TitleSequence();

  bool sequenceRunning_ = false;
  int screensOver_ = 0;
  bool overlayWasActive_ = false;
  bool titleWasActive_ = false;
};

}  // namespace kb
