#pragma once
// The ninja's looks and sounds for its moves, beside the movement that makes them: feeds
// the animator what the pose needs (vertical speed, standing on something, pushing
// against a wall, hanging on a ladder, an air jump), plays the jump, air-jump and landing
// sounds and puffs dust at take-off and landing. It only reads the body and the
// movement; the rules of play stay with PlayerMovement.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class AudioClip;
class AudioSource;
class CapsuleCollider;
class ParticleEffect;
class PhysicsBody;
class PlayerHealth;
class PlayerMovement;

class PlayerMotionFeedback : public Component {
 public:
  std::shared_ptr<AudioClip> jumpSFX;
  std::shared_ptr<AudioClip> airJumpSFX;
  std::shared_ptr<AudioClip> landSFX;
  /// Dust at the feet for take-off and landing, and the air jump's own puff.
  Ref<ParticleEffect> dust;
  Ref<ParticleEffect> airJumpDust;
  /// A landing this fast or faster (units per second, downwards) sounds and raises dust.
  float landingSpeed = 4.0f;
  /// Held running that covers less than this share of the running speed is pushing
  /// against something: the run cycle stops.
  float blockedShare = 0.25f;

  // What the animator was last fed (also for tests).
  bool grounded = false;
  bool blocked = false;
  bool onLadder = false;
  int landings = 0;
  const AudioClip* lastSound = nullptr;  ///< the latest of the three sounds played

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Sound(const std::shared_ptr<AudioClip>& clip);
  Ref<PhysicsBody> body_;
  Ref<PlayerMovement> movement_;
  Ref<PlayerHealth> health_;
  Ref<Animator> animator_;
  Ref<AudioSource> audio_;
  Ref<CapsuleCollider> capsule_;
  LayerMask climbingMask_;
  int jumpsSeen_ = 0;
  float lastX_ = 0.0f;
  float fallSpeed_ = 0.0f;  // the fastest fall since the ninja left the ground
  bool wasGrounded_ = true;
  bool started_ = false;
};

}  // namespace kb
