#pragma once
// A level's exit: the first time the player walks into its trigger area the level is
// complete. It logs "LEVEL COMPLETE", opens the level-complete screen and unlocks the
// next level (the store's "UnlockedLevel" only ever grows).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class FinishingLevel : public Component {
 public:
  bool levelCompleted = false;
  Ref<Entity> levelCompleteWindow;

  void OnTriggerEnter(Collider& other) override;

 private:
  /// Raises "UnlockedLevel" to the level after this one and writes the store.
  void UnlockNewLevel();
};

}  // namespace kb
