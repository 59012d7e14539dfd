/*
 * Ends the level on the player's first touch: marks it complete, opens the window, then saves
 * pending coins and the unlock inside one store transaction.
 */
#include "progression/FinishingLevel.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "progression/LevelScenes.h"
#include "progression/PlayerInventory.h"

namespace kb {

KB_REFLECT(FinishingLevel) {
  t.Field("levelCompleted", &FinishingLevel::levelCompleted);
  t.Field("levelCompleteWindow", &FinishingLevel::levelCompleteWindow);
  t.Field("playerInventory", &FinishingLevel::playerInventory);
}

void FinishingLevel::OnTriggerEnter(Collider& other) {
  if (levelCompleted || !other.entity().CompareTag("Player")) return;
  levelCompleted = true;
  Log::Info("LEVEL COMPLETE");
  // The screen's own enable hook freezes the game and hides the in-game UI.
  if (Entity* window = levelCompleteWindow.Get()) window->SetActive(true);
  UnlockNewLevel();
}

void FinishingLevel::UnlockNewLevel() {
  Store& store = engine().store();
  Store::Transaction save(store);
  // Confirmed before the unlock test, whose early return on a replayed level would otherwise skip
  // the coins.
  if (playerInventory && playerInventory->UnconfirmedCoins() != 0) playerInventory->ConfirmCoins();
  // Finishing scene 3 gives 4: a stored 3 is raised, a stored 7 stays.
  const int next = engine().ActiveSceneIndex() + 1;
  if (store.GetInt(kUnlockedLevelKey, 1) >= next) return;
  store.SetInt(kUnlockedLevelKey, next);
  store.Flush();
}

}  // namespace kb
