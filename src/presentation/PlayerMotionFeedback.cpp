/*
 * Turns the player's movement state into sounds, dust and animator values by comparing each frame
 * with the one before. The first frame with a body and a movement only records a baseline. After
 * that the order matters: jumps are handled first, then landings, then the wall check, and the
 * animator is fed last from the results.
 */
#include "presentation/PlayerMotionFeedback.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"

namespace kb {

KB_REFLECT(PlayerMotionFeedback) {
  t.Field("jumpSFX", &PlayerMotionFeedback::jumpSFX);
  t.Field("airJumpSFX", &PlayerMotionFeedback::airJumpSFX);
  t.Field("landSFX", &PlayerMotionFeedback::landSFX);
  t.Field("dust", &PlayerMotionFeedback::dust);
  t.Field("airJumpDust", &PlayerMotionFeedback::airJumpDust);
  t.Field("landingSpeed", &PlayerMotionFeedback::landingSpeed);
  t.Field("blockedShare", &PlayerMotionFeedback::blockedShare);
}

void PlayerMotionFeedback::OnFirstFrame() {
  body_ = GetComponent<PhysicsBody>();
  movement_ = GetComponent<PlayerMovement>();
  health_ = GetComponent<PlayerHealth>();
  animator_ = GetComponent<Animator>();
  audio_ = GetComponent<AudioSource>();
  capsule_ = GetComponent<CapsuleCollider>();
  climbingMask_ = engine().project().Mask({"Climbing"});
}

void PlayerMotionFeedback::Sound(const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return;
  // Recorded even when there is no audio source to play the clip.
  lastSound = clip.get();
  if (AudioSource* audio = audio_.Get()) audio->PlayOneShot(clip);
}

void PlayerMotionFeedback::OnFrame() {
  PhysicsBody* body = body_.Get();
  PlayerMovement* movement = movement_.Get();
  if (!body || !movement) return;
  const float x = body->Position().x;
  const float vy = body->Velocity().y;
  if (!started_) {
    // The first frame only learns where things stand: a scene starts without a landing.
    started_ = true;
    lastX_ = x;
    jumpsSeen_ = movement->jumpsMade;
    wasGrounded_ = movement->isOnGround;
    return;
  }
  const float dt = engine().time().deltaTime;
  // Without a health component the ninja counts as alive.
  const bool alive = !health_ || health_->isPlayerAlive;
  Animator* animator = animator_.Get();

  // Jumps: each one made since the last frame, from the ground or in the air.
  if (movement->jumpsMade != jumpsSeen_) {
    jumpsSeen_ = movement->jumpsMade;
    if (movement->lastJumpFromGround) {
      Sound(jumpSFX);
      if (ParticleEffect* puff = dust.Get()) puff->Play();
    } else {
      Sound(airJumpSFX);
      if (ParticleEffect* puff = airJumpDust.Get()) puff->Play();
      if (animator) animator->SetTrigger("isAirJump");
    }
    // A jump starts a new fall: speed gained before an air jump does not count towards the next
    // landing.
    fallSpeed_ = 0.0f;
  }

  grounded = movement->isOnGround;
  onLadder = alive && capsule_ && capsule_->IsTouchingLayers(climbingMask_);
  if (!alive) fallSpeed_ = 0.0f;  // a fall cut short by death is not landed after the respawn
  else if (!grounded) fallSpeed_ = std::max(fallSpeed_, -vy);
  if (grounded && !wasGrounded_ && alive) {
    if (fallSpeed_ >= landingSpeed && !onLadder) {
      ++landings;
      Sound(landSFX);
      if (ParticleEffect* puff = dust.Get()) puff->Play();
    }
    // Cleared after quiet landings too, so a small drop adds nothing to the next fall.
    fallSpeed_ = 0.0f;
  }
  wasGrounded_ = grounded;

  // Pushing against a wall: the run is held but the ninja hardly moves.
  const float covered = dt > 0.0f ? std::fabs(x - lastX_) / dt : 0.0f;
  lastX_ = x;
  const float wanted = std::fabs(movement->moveSpeed * movement->moveInput.x);
  // With a wanted speed of 8 and a share of 0.25 the limit is 2: moving 0.03 in 0.02 s is 1.5, so
  // blocked. A frame of zero length keeps the last answer, since no distance can be judged.
  if (dt > 0.0f) blocked = wanted > 0.0f && covered < blockedShare * wanted;

  if (animator) {
    animator->SetFloat("verticalSpeed", vy);
    animator->SetBool("isGrounded", grounded);
    animator->SetBool("isBlocked", blocked);
    // Standing at a ladder's foot touches the climbing layer too, so the ladder pose also needs
    // the feet off the ground.
    animator->SetBool("isOnLadder", onLadder && !grounded);
  }
}

}  // namespace kb
