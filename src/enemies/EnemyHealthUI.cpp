/*
 * Fills a slider to the enemy's maximum on the first frame and afterwards changes it only when the
 * update operation is called.
 */
#include "enemies/EnemyHealthUI.h"

#include "enemies/EnemyHealth.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Slider.h"

namespace kb {

KB_REFLECT(EnemyHealthUI) {
  t.Field("healthBar", &EnemyHealthUI::healthBar);
  t.Field("enemyHealth", &EnemyHealthUI::enemyHealth);
  t.Op("UpdateEnemyHealthUI", &EnemyHealthUI::UpdateEnemyHealthUI);
}

void EnemyHealthUI::OnFirstFrame() {
  Slider* bar = healthBar.Get();
  const EnemyHealth* health = enemyHealth.Get();
  if (!bar || !health) return;
  // The maximum is used because currentHealth is filled in EnemyHealth's own first frame, which
  // may come later than this one.
  const float max = static_cast<float>(health->maxHealth);
  bar->SetMaxValue(max);
  bar->SetValue(max);
}

void EnemyHealthUI::UpdateEnemyHealthUI() {
  Slider* bar = healthBar.Get();
  const EnemyHealth* health = enemyHealth.Get();
  if (bar && health) bar->SetValue(static_cast<float>(health->currentHealth));
}

}  // namespace kb
