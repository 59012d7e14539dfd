/*
 * Polls the enemy counter and, once it has run down, has the spawner drop the key and the gate
 * open. CheckEnemiesOnScene fills in the counter reference, and until it has done so OnFrame
 * returns at once.
 */
#include "world/BossLevelManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "world/ActivateGatesTrigger.h"
#include "world/EnemyControllerUI.h"
#include "world/SpawnObjects.h"

namespace kb {

namespace {
constexpr float kCounterLookupSeconds = 10.0f;
}

KB_REFLECT(BossLevelManager) {
  t.Field("activateGatesTrigger", &BossLevelManager::activateGatesTrigger);
  t.Op("CheckEnemiesOnScene", &BossLevelManager::CheckEnemiesOnScene);
}

void BossLevelManager::OnFirstFrame() {
  spawnObjects = engine().FindFirst<SpawnObjects>();
  // totalEnemies is 0 until the counter's own first frame, so too early a look could pass for a
  // cleared arena.
  Invoke([this] { CheckEnemiesOnScene(); }, kCounterLookupSeconds);
}

void BossLevelManager::CheckEnemiesOnScene() {
  enemyControllerUI = engine().FindFirst<EnemyControllerUI>();
  if (!enemyControllerUI.Get()) Log::Error("EnemyControllerUI not found in the scene!");
}

void BossLevelManager::OnFrame() {
  EnemyControllerUI* counter = enemyControllerUI.Get();
  // A total below zero counts as cleared too, for example -1 after a late arrival's death.
  if (!counter || counter->totalEnemies > 0) return;
  if (SpawnObjects* spawner = spawnObjects.Get()) spawner->SpawnKey();
  if (ActivateGatesTrigger* gate = activateGatesTrigger.Get()) gate->OpenGate();
}

}  // namespace kb
