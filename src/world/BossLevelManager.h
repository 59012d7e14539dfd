#pragma once
// Clears the boss arena: once the enemy counter shows no enemies left (looked for ten
// seconds into the level, so the arena never clears before that), the spawner drops the
// key and the arena gate opens.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class ActivateGatesTrigger;
class EnemyControllerUI;
class SpawnObjects;

class BossLevelManager : public Component {
 public:
  Ref<ActivateGatesTrigger> activateGatesTrigger;
  Ref<EnemyControllerUI> enemyControllerUI;
  Ref<SpawnObjects> spawnObjects;

  void CheckEnemiesOnScene();

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace kb
