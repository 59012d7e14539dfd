/*
 * Turns the facing into a sideways velocity once, on the first frame, then writes that velocity to
 * the body each frame until a collision or the loss of visibility removes the entity. The
 * collision handler uses the sound source found on the first frame, and tests each optional part
 * before use, so a missing one costs only its own effect.
 */
#include "enemies/Bullet.h"

#include <cmath>

#include "enemies/Destructible.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsTypes.h"
#include "player/PlayerMovement.h"

namespace kb {

KB_REFLECT(Bullet) {
  t.Field("bulletSpeed", &Bullet::bulletSpeed);
  t.Field("damage", &Bullet::damage);
  t.Field("explosionParticlesPrefab", &Bullet::explosionParticlesPrefab);
  t.Field("audioClip", &Bullet::audioClip);
}

void Bullet::OnFirstFrame() {
  rigidbody2D = GetComponent<PhysicsBody>();
  player = engine().FindFirst<PlayerMovement>();
  // Without a player in the scene the shot keeps the way it was placed facing.
  const float facing = player ? player->entity().localScale().x : entity().FacingSign();
  // The size of the player's scale counts as well as its sign: scale -1 with speed 20 gives -20,
  // scale 2 gives 40.
  xDirection = facing * bulletSpeed;
  if (Entity* sound = engine().FindEntity("Hit Sound")) hitSound = sound->GetComponent<AudioSource>();
}

void Bullet::OnFrame() {
  // The zero overwrites any vertical speed gained since the last frame, which keeps the flight
  // level.
  if (PhysicsBody* body = rigidbody2D.Get()) body->SetVelocity({xDirection, 0.0f});
}

void Bullet::OnCollisionBegin(const Collision& collision) {
  if (AudioSource* source = hitSound.Get(); source && audioClip) source->PlayOneShot(audioClip);
  Entity& other = collision.otherEntity();
  if (Destructible* target = other.GetComponent<Destructible>()) {
    Vec2 direction = other.Position() - entity().Position();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Almost coinciding centres give a zero push instead of a division by nearly nothing. An
    // offset of (3, 4) has length 5 and becomes (0.6, 0.8), so the impulse is (60, 80).
    direction = length > 0.00001f ? Vec2{direction.x / length, direction.y / length} : Vec2{};
    if (PhysicsBody* body = other.GetComponent<PhysicsBody>()) body->AddImpulse({kPush * direction.x, kPush * direction.y});
    target->GetDamage(damage);
  }
  if (explosionParticlesPrefab) engine().Instantiate(*explosionParticlesPrefab, entity().Position(), entity().Rotation());
  engine().Remove(entity());
}

void Bullet::OnBecameInvisible() { engine().Remove(entity()); }

}  // namespace kb
