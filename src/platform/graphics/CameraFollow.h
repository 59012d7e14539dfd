#pragma once
// Moves its entity's Camera after a target: the target's drawn position plus `offset`,
// eased with `damping` (seconds to cover most of the distance; 0 follows exactly), with
// a dead zone in which the target moves freely, kept inside the confiner's shape, and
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
  Vec2 center_;
  Random random_{7};
};

}  // namespace kb
