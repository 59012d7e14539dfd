#include "world/SpawnObjects.h"

#include <algorithm>

#include "enemies/EnemyHealth.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"

namespace kb {

KB_REFLECT(SpawnObjects) {
  t.Field("spawnPointOne", &SpawnObjects::spawnPointOne);
  t.Field("spawnPointTwo", &SpawnObjects::spawnPointTwo);
  t.Field("objectToSpawnOne", &SpawnObjects::objectToSpawnOne);
  t.Field("objectToSpawnTwo", &SpawnObjects::objectToSpawnTwo);
  t.Field("keyToSpawn", &SpawnObjects::keyToSpawn);
  t.Field("isKeySpawned", &SpawnObjects::isKeySpawned);
  t.Field("spawnDelay", &SpawnObjects::spawnDelay);
  t.Field("canSpawn", &SpawnObjects::canSpawn);
  t.Op("SpawnKey", &SpawnObjects::SpawnKey);
}

void SpawnObjects::OnFirstFrame() { StartRoutine(SpawnLoop()); }

Routine SpawnObjects::SpawnLoop() {
  for (;;) {
    if (canSpawn) {
      SpawnOne();
      canSpawn = false;
    }
    co_await WaitSeconds(spawnDelay);
    if (!currentSpawnedObject.Get()) canSpawn = true;
  }
}

void SpawnObjects::SpawnOne() {
  const Vec2 one = spawnPointOne.Get() ? spawnPointOne->Position() : entity().Position();
  const Vec2 two = spawnPointTwo.Get() ? spawnPointTwo->Position() : entity().Position();
  const float t = std::clamp(engine().random().Range(0.0f, 1.0f), 0.0f, 1.0f);
  const Vec2 at{one.x + (two.x - one.x) * t, one.y + (two.y - one.y) * t};
  const std::shared_ptr<Template>& chosen =
      engine().random().Range(0.0f, 1.0f) > 0.5f ? objectToSpawnOne : objectToSpawnTwo;
  currentSpawnedObject = chosen ? engine().Instantiate(*chosen, at) : nullptr;
}

void SpawnObjects::SpawnKey() {
  if (isKeySpawned) return;
  isKeySpawned = true;
  if (!keyToSpawn) return;
  // Where the last enemy fell, while its body lingers. Once every body is gone (the boss
  // cut down in the first seconds, before the arena can clear) the key drops between the
  // spawn points instead, so the arena never keeps its key.
  Vec2 at = SpawnLineMiddle();
  if (EnemyHealth* enemy = engine().FindFirst<EnemyHealth>(true)) at = enemy->entity().Position();
  engine().Instantiate(*keyToSpawn, at);
}

Vec2 SpawnObjects::SpawnLineMiddle() const {
  const Vec2 one = spawnPointOne.Get() ? spawnPointOne->Position() : entity().Position();
  const Vec2 two = spawnPointTwo.Get() ? spawnPointTwo->Position() : entity().Position();
  return {(one.x + two.x) * 0.5f, (one.y + two.y) * 0.5f};
}

}  // namespace kb
