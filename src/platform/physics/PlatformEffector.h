#pragma once
// Makes the solid colliders of its entity one-way surfaces: a body meeting one from
// the allowed side (inside the surface arc around the entity's up direction, turned by
// the rotational offset) is held; a body arriving from any other side, or rising into
// it, passes through until it is clear of it. Turning the offset to 180 lets a body
// standing on the surface fall through (drop-down platforms).
//
// Scene data: { "type": "PlatformEffector", "rotationalOffset": 0, "surfaceArc": 180 }

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class PhysicsWorld;

class PlatformEffector : public Component {
 public:
  /// Turns the allowed side, in degrees counter-clockwise: 0 holds bodies landing from
  /// above, 180 holds bodies from below (and drops those standing on top).
  float rotationalOffset = 0.0f;
  /// Width of the allowed side in degrees (0..360) around the surface's up direction.
  float surfaceArc = 180.0f;

  ~PlatformEffector() override;

  /// Sets the rotational offset; contacts in progress follow at the next step.
  void SetRotationalOffset(float degrees);
  float RotationalOffset() const { return rotationalOffset; }

  /// The allowed direction in world space (unit vector).
  Vec2 SurfaceUp() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

  // ---- engine internals ---------------------------------------------------------------
  /// Before a step: wakes bodies resting on the surface when the offset changed, so the
  /// change acts at once.
  void SyncBeforeStep();
  void ForgetWorld() { world_ = nullptr; }

 private:
  void WakeBodiesOnSurface();
  PhysicsWorld* world_ = nullptr;
  float appliedOffset_ = 0.0f;
};

}  // namespace kb
