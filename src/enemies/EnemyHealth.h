#pragma once
// An enemy's hit points. Katana strikes and shurikens call GetDamage: each hit plays the
// hurt sound, knocks the enemy along the player's facing, flashes the sprite red and runs
// OnTakeDamage. The killing hit tells every listener of OnEnemyDeath, runs OnDeath, plays
// the death clip, stops the enemy's movement, leaves the body only its box collider and
// removes the enemy three seconds of game time later.

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"

namespace kb {

class Animator;
class AudioSource;
class PhysicsBody;
class PlayerMovement;
class ShadowCaster2D;
class SpriteRenderer;

class EnemyHealth : public Component {
 public:
  int maxHealth = 0;
  float flashDuration = 0.1f;
  Vec2 throwForce;
  Ref<AudioSource> takeDamageAudio;
  /// Removed with everything in it three seconds after death; the enemy itself when empty.
  Ref<Entity> enemyParentObject;
  Ref<ShadowCaster2D> shadowCaster2D;
  int currentHealth = 0;
  Ref<PhysicsBody> rigidbody2D;
  /// The entity's sprite, or the first one among its children (the animated sprite).
  Ref<SpriteRenderer> renderer;
  Ref<Animator> animator;
  Color colorHit = Color::Red();
  Color colorNormal = Color::White();
  Ref<PlayerMovement> player;
  float playerFacing = 0.0f;
  bool isEnemyAlive = true;
  EventHook OnTakeDamage;
  EventHook OnDeath;

  /// Raised once per enemy at its killing hit, while that enemy still reads as alive.
  /// Shared by every enemy for the whole run; listeners add and remove themselves
  /// (with their own address as the key).
  static Signal<>& OnEnemyDeath();

  /// One hit of `damage` points (0 still knocks and flashes; a negative value heals).
  /// Ignored once the enemy is dead.
  void GetDamage(int damage);
  bool IsEnemyAlive() const { return isEnemyAlive; }
  /// Sets the maximum only; the current health stays.
  void SetHealth(int healthAmount) { maxHealth = healthAmount; }
  int GetCurrentHealth() const { return currentHealth; }
  int GetMaxHealth() const { return maxHealth; }

  void OnFirstFrame() override;

 private:
  Routine Flash();
  Routine Die();
};

}  // namespace kb
