#pragma once
// Emits camera-shake impulses to every follow camera. An impulse of force f shakes the
// view by up to f x amplitude world units (force 0.2 with the default amplitude of 1 is
// a small shake: about 6 art pixels), fading out over `duration` seconds of game time.

#include "platform/core/Component.h"

namespace kb {

class CameraImpulseSource : public Component {
 public:
  /// Force used by GenerateImpulse() without an argument.
  float defaultForce = 1.0f;
  /// World units of displacement per unit of force.
  float amplitude = 1.0f;
  /// Seconds of game time an impulse lasts.
  float duration = 0.35f;
  /// Shakes per second.
  float frequency = 18.0f;

  /// Emits one impulse of `defaultForce`.
  void GenerateImpulse() { GenerateImpulseWithForce(defaultForce); }
  /// Emits one impulse of the given force (negative forces count as their size).
  void GenerateImpulseWithForce(float force);
};

}  // namespace kb
