#pragma once
// Keeps one extra object in the boss arena: the first appears on the first frame at a
// random point between the two spawn points, and a replacement appears at the first
// check (every spawnDelay seconds) after the last one is gone. Also drops the key, once.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Template;

class SpawnObjects : public Component {
 public:
  Ref<Entity> spawnPointOne;
  Ref<Entity> spawnPointTwo;
  std::shared_ptr<Template> objectToSpawnOne;
  std::shared_ptr<Template> objectToSpawnTwo;
  std::shared_ptr<Template> keyToSpawn;
  bool isKeySpawned = false;
  Ref<Entity> currentSpawnedObject;
  float spawnDelay = 10.0f;
  bool canSpawn = true;

  /// Drops the key where an enemy (alive or a lingering body) stands, or between the
  /// spawn points when none is left; only the first call does anything.
  void SpawnKey();

  void OnFirstFrame() override;

 private:
  Routine SpawnLoop();
  void SpawnOne();
  Vec2 SpawnLineMiddle() const;
};

}  // namespace kb
