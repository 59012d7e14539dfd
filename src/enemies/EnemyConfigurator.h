#pragma once
// Makes a level's enemies stronger with its number: as the scene is created it reads the
// number from the scene's name ("Level 3") and adds 4 per level to every enemy strike's
// damage and 10 per level to every enemy's maximum health.

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class EnemyAttack;
class EnemyHealth;

class EnemyConfigurator : public Component {
 public:
  std::vector<Ref<EnemyAttack>> enemiesAttack;
  std::vector<Ref<EnemyHealth>> enemiesHealth;

  void AdjustEnemiesForLevel();
  /// The number after "Level " in the active scene's name; 1 for any other name.
  int GetCurrentLevelNumber() const;
  /// The level number a scene name stands for (the rule above).
  static int LevelNumberOf(std::string_view sceneName);

  void OnCreate() override;
};

}  // namespace kb
