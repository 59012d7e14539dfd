#pragma once
// A shrine lantern along the level. Touched by the player, it lights up, sends up a
// burst and butterflies, plays its sound and becomes the place of the next respawn;
// every other checkpoint of the level goes dark. One respawn position is remembered for
// the whole game (`LastCheckpointPosition`, zero for none); the death screen offers its
// respawn button only while it is set.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Entity;
class ParticleEffect;
class SpriteRenderer;

class Checkpoint : public Component {
 public:
  /// Where the player respawns; (0, 0, 0) means no checkpoint is set. Cleared by every
  /// checkpoint's first frame, by each switch-off, and when a level with a death screen
  /// loads.
  static Vec3 LastCheckpointPosition;

  Ref<ParticleEffect> checkpointParticles;
  Ref<ParticleEffect> butterfliesParticles;
  /// Where the player is put on respawn; this checkpoint itself when unset.
  Ref<Entity> spawnPosition;
  Vec2 playerStartPoisition;
  Ref<SpriteRenderer> spriteRenderer;
  Color checkpointActivate = Color::White();
  Color checkpointDeactivate = Color::White();
  bool isCheckpointActive = false;
  bool checkpointActivated = false;

  /// Switches this checkpoint off (dark tint, butterflies stopped and cleared).
  void ResetCheckpoint();
  /// Puts `player` where the player stood when the level started.
  void SetPositionOnStart(Entity& player);
  /// The same for the scene's player (found by its tag): the form event hooks call.
  void SetPositionOnStartOp();
  /// Revives the player, places it at LastCheckpointPosition and closes the death screen.
  static void RespawnPlayerAtCheckpoint(Entity& player);

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void ActivateCheckpoint();
};

}  // namespace kb
