#pragma once
// Shows an enemy's health on a slider (the small bar over its head). The enemy's hit
// hook calls UpdateEnemyHealthUI.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class EnemyHealth;
class Slider;

class EnemyHealthUI : public Component {
 public:
  Ref<Slider> healthBar;
  Ref<EnemyHealth> enemyHealth;

  /// Shows the current health (a health below the bar's minimum shows as the minimum).
  void UpdateEnemyHealthUI();

  void OnFirstFrame() override;
};

}  // namespace kb
