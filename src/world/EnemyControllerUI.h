#pragma once
// The enemy counter on screen: counts the enemies present when the level starts and
// counts down at every enemy death, including enemies that came later (so it can go
// below zero, and shows it).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class TextLabel;

class EnemyControllerUI : public Component {
 public:
  /// Enemies left as last reported by any counter; written only at an enemy death and
  /// kept across scene loads.
  static int enemiesQuantity;

  Ref<TextLabel> enemiesOnSceneText;
  int totalEnemies = 0;

  void UpdateEnemiesOnSceneUI();
  static int GetEnemiesOnScene() { return enemiesQuantity; }
  int GetEnemiesOnSceneLength() const { return totalEnemies; }

  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;

 private:
  void Show();
};

}  // namespace kb
