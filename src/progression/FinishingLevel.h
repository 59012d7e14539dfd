#pragma once
// A level's exit: the first time the player walks into its trigger area the level is
// complete. It logs "LEVEL COMPLETE", opens the level-complete screen and unlocks the
// next level (the store's "UnlockedLevel" only ever grows). With `playerInventory` set,
// the coins credited provisionally during the level are confirmed in the same write as
// the unlock, so a crash never keeps one without the other.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PlayerInventory;

class FinishingLevel : public Component {
 public:
  bool levelCompleted = false;
  Ref<Entity> levelCompleteWindow;
  std::shared_ptr<PlayerInventory> playerInventory;

  void OnTriggerEnter(Collider& other) override;

 private:
  /// Raises "UnlockedLevel" to the level after this one and writes the store.
  void UnlockNewLevel();
};

}  // namespace kb
