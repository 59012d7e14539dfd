#pragma once
// Moves its entity's Camera after a target: the target's drawn position plus `offset`,
// eased with `damping` (seconds to cover most of the distance; 0 follows exactly), with
// a dead zone in which the target moves freely, a lead in the direction it runs, a band
// in which it jumps without the view bobbing, kept inside the confiner's shape, and
// shaken by impulses (CameraImpulseSource). Runs in the late frame on game time, after
// everything has moved; it follows the interpolated position bodies are drawn at, so
// the view stays smooth on any refresh rate.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

namespace kb {

class Camera;
class CameraConfiner;

class CameraFollow : public Component {
 public:
  Ref<Entity> target;
  Vec2 offset;
  /// Per axis, in seconds (0 = no easing).
  Vec2 damping{0.25f, 0.35f};
  /// Full width and height, in world units, of the area around the view's centre in
  /// which the target can move without moving the camera.
  Vec2 deadZone{0.0f, 0.0f};
  /// Keeps the view inside this shape. Taken from this entity or its children when not set.
  Ref<CameraConfiner> confiner;
  /// World units the view leads the target by in the direction it moves sideways (0: none).
  float lookAhead = 0.0f;
  /// Seconds the lead takes to swing to the other side.
  float lookAheadDamping = 0.6f;
  /// Full height, in world units, of the band around the height the target last came to
  /// rest at in which it moves without the camera following it up or down (a jump does
  /// not bob the view); out of the band, or once at rest again, the camera follows.
  /// 0: the camera follows every height.
  float verticalBand = 0.0f;
  /// Jump to the target on the first frame instead of easing in from the scene position.
  bool snapOnStart = true;

  /// Adds a shake of up to `size` world units fading over `duration` seconds.
  void AddImpulse(float size, float duration, float frequency);
  /// Jumps to the target at once (after a respawn or a scene cut).
  void SnapToTarget();
  /// The view centre before shaking.
  Vec2 Center() const { return center_; }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateFrame() override;

 private:
  Vec2 Desired() const;
  Vec2 Confined(Vec2 center) const;
  struct Impulse {
    float size, duration, frequency, age, phaseX, phaseY;
  };
  std::vector<Impulse> impulses_;
  /// The target's sideways and vertical speed (its body's, else from its motion).
  Vec2 TargetVelocity(Vec2 position, float dt);
  Vec2 center_;
  float lead_ = 0.0f;       // the current look-ahead, eased
  float restY_ = 0.0f;      // the height the target last rested at
  float restTime_ = 0.0f;   // how long it has kept still vertically
  bool haveLast_ = false;
  Vec2 lastTarget_;
  Random random_{7};
};

}  // namespace kb
