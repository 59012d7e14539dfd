/*
 * Keeps the number of enemies left, on a label and in a static copy that other components read
 * without a reference. The first frame counts the EnemyHealth components; after that the death
 * event drives the count down, but only while this component is enabled.
 */
#include "world/EnemyControllerUI.h"

#include <string>

#include "enemies/EnemyHealth.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/TextLabel.h"

namespace kb {

int EnemyControllerUI::enemiesQuantity = 0;

KB_REFLECT(EnemyControllerUI) {
  t.Field("enemiesOnSceneText", &EnemyControllerUI::enemiesOnSceneText);
  t.Field("totalEnemies", &EnemyControllerUI::totalEnemies);
  t.Op("UpdateEnemiesOnSceneUI", &EnemyControllerUI::UpdateEnemiesOnSceneUI);
}

void EnemyControllerUI::OnEnable() {
  EnemyHealth::OnEnemyDeath().Add([this] { UpdateEnemiesOnSceneUI(); }, this);
}

// The handler captures `this`, so it must be gone before the component is; the key passed to Add
// finds it again.
void EnemyControllerUI::OnDisable() { EnemyHealth::OnEnemyDeath().RemoveKey(this); }

void EnemyControllerUI::OnFirstFrame() {
  totalEnemies = static_cast<int>(engine().FindAll<EnemyHealth>().size());
  enemiesQuantity = totalEnemies;
  Show();
}

void EnemyControllerUI::OnRemove() { enemiesQuantity = 0; }

void EnemyControllerUI::UpdateEnemiesOnSceneUI() {
  // Starting from 3 enemies, two deaths leave 1 here, on the label and in enemiesQuantity.
  --totalEnemies;
  Show();
  enemiesQuantity = totalEnemies;
}

void EnemyControllerUI::Show() {
  if (TextLabel* label = enemiesOnSceneText.Get()) label->SetText(std::to_string(totalEnemies));
}

}  // namespace kb
