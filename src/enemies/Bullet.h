#pragma once
// A straight, level shot: it flies the way the player faced on its first frame, and its
// first solid contact ends it with an impact sound and effect. Only breakable objects
// take its damage (with a push away from the shot). Bullets are placed or spawned by
// scene data; it leaves when no camera sees it any more.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class AudioClip;
class AudioSource;
class PhysicsBody;
class PlayerMovement;
class Template;

class Bullet : public Component {
 public:
  static constexpr float kPush = 100.0f;  // impulse given to a struck breakable object

  float bulletSpeed = 0.0f;  // units per second
  int damage = 1;
  std::shared_ptr<Template> explosionParticlesPrefab;
  std::shared_ptr<AudioClip> audioClip;
  Ref<AudioSource> hitSound;
  Ref<PhysicsBody> rigidbody2D;
  Ref<PlayerMovement> player;
  float xDirection = 0.0f;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnCollisionBegin(const Collision& collision) override;
  void OnBecameInvisible() override;
};

}  // namespace kb
