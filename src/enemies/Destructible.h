#pragma once
// A breakable world object (crates, barrels, bamboo fences): hit points, a shared hit
// sound, a knock along the player's facing and a red flash on every hit; at zero it
// plays the breaking sound, leaves its debris and is removed at the end of the frame.
// Every hit runs in full, also one that lands after the health reached zero in the same
// frame.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class PhysicsBody;
class PlayerMovement;
class SpriteRenderer;
class Template;

class Destructible : public Component {
 public:
  static constexpr int kHitSoundIndex = 14;
  static constexpr int kBreakSoundIndex = 15;

  int maxHealth = 0;
  float flashDuration = 0.1f;  // seconds
  Vec2 throwForce;             // x follows the player's facing, y is used as it is
  int health = 0;
  Ref<PhysicsBody> rigidbody2D;
  Ref<SpriteRenderer> renderer;
  Color colorHit{1.0f, 0.0f, 0.0f, 1.0f};
  Color colorNormal;
  Ref<PlayerMovement> player;
  float playerFacing = 0.0f;
  /// The burst of pieces left where the object breaks (a template that removes itself).
  std::shared_ptr<Template> debrisPrefab;

  void GetDamage(int damage);

  void OnFirstFrame() override;

 private:
  Routine Flash();
};

}  // namespace kb
