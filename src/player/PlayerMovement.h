#pragma once
// Turns the Move and Jump actions into motion of the player's body: running at a fixed
// speed, a jump from the ground and jumps in the air up to `maxJumps`, ladders, facing
// the direction of travel, and footsteps.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "player/PlayerInput.h"

namespace kb {

class AudioClip;
class AudioSource;
class Animator;
class CapsuleCollider;
class PhysicsBody;
class PlayerHealth;

class PlayerMovement : public Component {
 public:
  float moveSpeed = 0.0f;
  float jumpSpeed = 0.0f;
  float climbSpeed = 0.0f;
  std::vector<std::shared_ptr<AudioClip>> footStepSFX;
  int maxJumps = 2;
  float checkGroundRay = 1.0f;

  Vec2 moveInput;
  bool isOnGround = false;
  int jumpsCount = 0;
  float gravityScaleAtStart = 1.0f;
  /// Every jump made so far and whether the latest left from the ground: read by the
  /// ninja's looks and sounds, never by the rules of play.
  int jumpsMade = 0;
  bool lastJumpFromGround = false;
  std::unique_ptr<PlayerInput> playerInput;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  /// The jump step, on Jump performed only (so a freeze of the movement holds it too):
  /// allowed on the ground, or while fewer than maxJumps - 1 jumps were made since the
  /// player left the ground.
  void Jump();
  void GroundCheck();
  void Run();
  void FaceDirection();
  void Ladder();

  // Siblings on the player entity, found on the first frame; any of them may be
  // removed while the player lives.
  Ref<PhysicsBody> body_;
  Ref<Animator> animator_;
  Ref<CapsuleCollider> capsule_;
  Ref<AudioSource> footsteps_;
  Ref<PlayerHealth> health_;
  LayerMask groundMask_;
  LayerMask climbingMask_;
};

}  // namespace kb
