#include "presentation/CameraShake.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/CameraImpulseSource.h"

namespace kb {

namespace {
constexpr float kShakeForce = 0.2f;
}

KB_REFLECT(CameraShake) {
  t.Field("impulseSource", &CameraShake::impulseSource);
  t.Op("GenerateImpulse", &CameraShake::GenerateImpulse);
}

void CameraShake::OnFirstFrame() {
  if (!impulseSource) impulseSource = GetComponent<CameraImpulseSource>();
}

void CameraShake::GenerateImpulse() {
  // A hit can land on the very frame the scene starts, before our first frame.
  if (!impulseSource) impulseSource = GetComponent<CameraImpulseSource>();
  if (CameraImpulseSource* source = impulseSource.Get()) source->GenerateImpulseWithForce(kShakeForce);
}

}  // namespace kb
