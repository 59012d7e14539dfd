/*
 * Keeps the latest direction from input events in moveInput and applies it to the physics body
 * once a frame. The frame steps share isOnGround and the body's velocity, and they run in a fixed
 * order: ground, run, facing, ladder. Jumps come straight from the input event instead and use the
 * ground state left by the last frame's check. The subscriptions last from OnEnable to OnDisable,
 * while the sibling components are looked up once in OnFirstFrame.
 */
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

// Registers the tuning values only; run state such as moveInput and jumpsCount stays out. The
// quoted names are separate from the C++ names, so renaming a member does not rename its entry.
KB_REFLECT(PlayerMovement) {
  t.Field("moveSpeed", &PlayerMovement::moveSpeed);
  t.Field("jumpSpeed", &PlayerMovement::jumpSpeed);
  t.Field("climbSpeed", &PlayerMovement::climbSpeed);
  t.Field("footStepSFX", &PlayerMovement::footStepSFX);
  t.Field("maxJumps", &PlayerMovement::maxJumps);
  t.Field("checkGroundRay", &PlayerMovement::checkGroundRay);
}

// The result is tested for null wherever it is used, so without it the component runs with no
// input.
void PlayerMovement::OnCreate() { playerInput = PlayerInput::Create(engine()); }

// The handlers store the direction rather than move the body, so a held key keeps working between
// events until canceled sets it to zero. Each is added under the key `this`, by which OnDisable
// finds it again.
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
    // The handlers capture `this`, so they must be gone before the component is; they go after
    // Disable because the cancel still needs them.
    player.Move().performed.RemoveKey(this);
    player.Move().canceled.RemoveKey(this);
    player.Jump().performed.RemoveKey(this);
  }
  // Clears the direction even without a playerInput, so nothing old is applied when the component
  // is enabled again.
  moveInput = {};
}

void PlayerMovement::OnFirstFrame() {
  body_ = GetComponent<PhysicsBody>();
  animator_ = GetComponent<Animator>();
  capsule_ = GetComponent<CapsuleCollider>();
  footsteps_ = GetComponent<AudioSource>();
  health_ = GetComponent<PlayerHealth>();
  // Taken before Ladder first sets the scale to zero; read later, on a ladder, it would make zero
  // the normal gravity. Without a body the default of 1 stays.
  if (PhysicsBody* body = body_.Get()) gravityScaleAtStart = body->GravityScale();
  groundMask_ = engine().project().Mask({"Ground", "Destructible"});
  climbingMask_ = engine().project().Mask({"Climbing"});
}

// A dead player skips all steps, so this component leaves the body's velocity as it was. A player
// without a PlayerHealth counts as alive.
void PlayerMovement::OnFrame() {
  if (PlayerHealth* health = health_.Get(); health && !health->isPlayerAlive) return;
  // Run, FaceDirection and Ladder dereference body_ unchecked and rely on this test.
  if (!body_) return;
  // Comes first because Run plays footsteps only on the ground. Ladder comes last because it
  // overrides the vertical speed and the "isJumping" flag set before it.
  GroundCheck();
  Run();
  FaceDirection();
  Ladder();
}

void PlayerMovement::GroundCheck() {
  const bool wasOnGround = isOnGround;
  // One ray goes straight down from the entity's position for checkGroundRay units, and only the
  // layers in groundMask_ count. Without physics the player is treated as in the air.
  isOnGround = engine().physics &&
               engine().physics->Raycast(entity().Position(), {0.0f, -1.0f}, checkGroundRay, groundMask_).hit;
  // Leaving the ground, by a jump or by walking off an edge, starts the air count.
  if (wasOnGround && !isOnGround) jumpsCount = 0;
  if (Animator* animator = animator_.Get()) animator->SetBool("isJumping", !isOnGround);
}

void PlayerMovement::Run() {
  PhysicsBody& body = *body_;
  // Replaces only the horizontal speed; the vertical part is passed back unchanged so that falls
  // and jumps go on.
  body.SetVelocity({moveSpeed * moveInput.x, body.Velocity().y});
  // FLT_MIN is the smallest positive normal float, about 1.2e-38, so practically any sideways
  // speed counts as running.
  const bool running = std::fabs(body.Velocity().x) > FLT_MIN;
  if (Animator* animator = animator_.Get()) animator->SetBool("isRunning", running);
  AudioSource* footsteps = footsteps_.Get();
  // A new clip starts only when the last has ended, so steps do not cut each other off. The test
  // for an empty list keeps the index below valid.
  if (running && isOnGround && footsteps && !footsteps->IsPlaying() && !footStepSFX.empty()) {
    // The index must stay below the size: with 3 clips it may be 0, 1 or 2.
    const int index = engine().random().Range(0, static_cast<int>(footStepSFX.size()));
    footsteps->SetClip(footStepSFX[static_cast<size_t>(index)]);
    footsteps->Play();
  }
}

// At zero speed neither branch runs, so the player keeps facing the way it last moved.
// PlayerThrowSuriken reads the sign of this x scale to aim its throw.
void PlayerMovement::FaceDirection() {
  const float vx = body_->Velocity().x;
  if (vx > 0.0f) entity().SetLocalScale({1.0f, 1.0f, 0.0f});
  else if (vx < 0.0f) entity().SetLocalScale({-1.0f, 1.0f, 0.0f});
}

void PlayerMovement::Ladder() {
  PhysicsBody& body = *body_;
  Animator* animator = animator_.Get();
  CapsuleCollider* capsule = capsule_.Get();
  if (capsule && capsule->IsTouchingLayers(climbingMask_)) {
    // With climbSpeed 3, holding fully up gives a vertical speed of 3, and no input gives 0; with
    // gravity off as well, the player hangs still.
    body.SetVelocity({body.Velocity().x, moveInput.y * climbSpeed});
    body.SetGravityScale(0.0f);
    if (animator) {
      animator->SetBool("isClimbing", moveInput.y != 0.0f);
      // Undoes what GroundCheck set earlier in this frame, since a player on a ladder is usually
      // off the ground.
      animator->SetBool("isJumping", false);
    }
  } else {
    // Written on every frame away from a ladder, so a gravity scale set elsewhere on this body
    // lasts only until the next pass here.
    body.SetGravityScale(gravityScaleAtStart);
    if (animator) animator->SetBool("isClimbing", false);
  }
}

void PlayerMovement::Jump() {
  PhysicsBody* body = body_.Get();
  if (!body) return;
  // With maxJumps 2, a ground jump raises jumpsCount to 1 and GroundCheck sets it back to 0 once
  // the ray misses. In the air 0 >= 1 is false, so one more jump is allowed; then 1 >= 1 refuses
  // the next. Walking off an edge also starts at 0 and leaves one air jump.
  if (!isOnGround && jumpsCount >= maxJumps - 1) return;
  // Must come before the impulse: otherwise a fall would eat part of the jump and a rise would add
  // to it.
  body->SetVelocity({body->Velocity().x, 0.0f});
  lastJumpFromGround = isOnGround;
  body->AddImpulse({0.0f, jumpSpeed});
  // jumpsCount starts again whenever the player leaves the ground, while jumpsMade only grows
  // here, so a reader can notice a new jump by comparing it with an earlier value.
  ++jumpsCount;
  ++jumpsMade;
}

}  // namespace kb
