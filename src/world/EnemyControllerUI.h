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
  /// Enemies left in this level as last reported by its counter: written as the level
  /// starts and at every enemy death; back to 0 when the counter goes with its level,
  /// so a level without a counter (or without enemies) has none left.
  static int enemiesQuantity;

  Ref<TextLabel> enemiesOnSceneText;
  int totalEnemies = 0;

  void UpdateEnemiesOnSceneUI();
  static int GetEnemiesOnScene() { return enemiesQuantity; }
  int GetEnemiesOnSceneLength() const { return totalEnemies; }

  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnRemove() override;

 private:
  void Show();
};

}  // namespace kb
