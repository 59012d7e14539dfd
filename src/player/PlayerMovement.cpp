#include "player/PlayerMovement.h"

#include <cfloat>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerHealth.h"

namespace kb {

KB_REFLECT(PlayerMovement) {
  t.Field("moveSpeed", &PlayerMovement::moveSpeed);
  t.Field("jumpSpeed", &PlayerMovement::jumpSpeed);
  t.Field("climbSpeed", &PlayerMovement::climbSpeed);
  t.Field("footStepSFX", &PlayerMovement::footStepSFX);
  t.Field("maxJumps", &PlayerMovement::maxJumps);
  t.Field("checkGroundRay", &PlayerMovement::checkGroundRay);
  t.Op("Jump", &PlayerMovement::Jump);
}

void PlayerMovement::OnCreate() { playerInput = PlayerInput::Create(engine()); }

void PlayerMovement::OnEnable() {
  if (!playerInput) return;
  auto player = playerInput->Player();
  player.Enable();
  player.Move().performed.Add([this](const InputActionContext& c) { moveInput = c.ReadValueVec2(); }, this);
  player.Move().canceled.Add([this](const InputActionContext&) { moveInput = {}; }, this);
  player.Jump().performed.Add([this](const InputActionContext&) { Jump(); }, this);
}

void PlayerMovement::OnDisable() {
  if (playerInput) {
    auto player = playerInput->Player();
    // Disabling first cancels a held direction through the handler above.
    player.Disable();
    player.Move().performed.RemoveKey(this);
    player.Move().canceled.RemoveKey(this);
    player.Jump().performed.RemoveKey(this);
  }
  moveInput = {};
}

void PlayerMovement::OnFirstFrame() {
  body_ = GetComponent<PhysicsBody>();
  animator_ = GetComponent<Animator>();
  capsule_ = GetComponent<CapsuleCollider>();
  footsteps_ = GetComponent<AudioSource>();
  health_ = GetComponent<PlayerHealth>();
  if (body_) gravityScaleAtStart = body_->GravityScale();
  groundMask_ = engine().project().Mask({"Ground", "Destructible"});
  climbingMask_ = engine().project().Mask({"Climbing"});
}

void PlayerMovement::OnFrame() {
  if (health_ && !health_->isPlayerAlive) return;
  if (!body_) return;
  GroundCheck();
  Run();
  FaceDirection();
  Ladder();
}

void PlayerMovement::GroundCheck() {
  const bool wasOnGround = isOnGround;
  isOnGround = engine().physics &&
               engine().physics->Raycast(entity().Position(), {0.0f, -1.0f}, checkGroundRay, groundMask_).hit;
  // Leaving the ground, by a jump or by walking off an edge, starts the air count.
  if (wasOnGround && !isOnGround) jumpsCount = 0;
  if (animator_) animator_->SetBool("isJumping", !isOnGround);
}

void PlayerMovement::Run() {
  body_->SetVelocity({moveSpeed * moveInput.x, body_->Velocity().y});
  const bool running = std::fabs(body_->Velocity().x) > FLT_MIN;
  if (animator_) animator_->SetBool("isRunning", running);
  if (running && isOnGround && footsteps_ && !footsteps_->IsPlaying() && !footStepSFX.empty()) {
    const int index = engine().random().Range(0, static_cast<int>(footStepSFX.size()));
    footsteps_->SetClip(footStepSFX[static_cast<size_t>(index)]);
    footsteps_->Play();
  }
}

void PlayerMovement::FaceDirection() {
  const float vx = body_->Velocity().x;
  if (vx > 0.0f) entity().SetLocalScale({1.0f, 1.0f, 0.0f});
  else if (vx < 0.0f) entity().SetLocalScale({-1.0f, 1.0f, 0.0f});
}

void PlayerMovement::Ladder() {
  if (capsule_ && capsule_->IsTouchingLayers(climbingMask_)) {
    body_->SetVelocity({body_->Velocity().x, moveInput.y * climbSpeed});
    body_->SetGravityScale(0.0f);
    if (animator_) {
      animator_->SetBool("isClimbing", moveInput.y != 0.0f);
      animator_->SetBool("isJumping", false);
    }
  } else {
    body_->SetGravityScale(gravityScaleAtStart);
    if (animator_) animator_->SetBool("isClimbing", false);
  }
}

void PlayerMovement::Jump() {
  if (!body_) return;
  if (!isOnGround && jumpsCount >= maxJumps - 1) return;
  body_->SetVelocity({body_->Velocity().x, 0.0f});
  body_->AddImpulse({0.0f, jumpSpeed});
  ++jumpsCount;
}

}  // namespace kb
