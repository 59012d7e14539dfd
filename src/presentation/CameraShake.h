#pragma once
// A short camera shake for scene hooks: the ninja's hits and enemy deaths call
// GenerateImpulse from their event hooks. Uses the impulse source of its own entity
// unless one is set.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class CameraImpulseSource;

class CameraShake : public Component {
 public:
  Ref<CameraImpulseSource> impulseSource;

  /// Emits one impulse of force 0.2; nothing without an impulse source.
  void GenerateImpulse();

  void OnFirstFrame() override;
};

}  // namespace kb
