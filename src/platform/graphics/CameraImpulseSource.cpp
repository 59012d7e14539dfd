/*
 * Turns a force into a shake and hands it to each CameraFollow the engine finds, so a source needs
 * no link to a camera.
 */
#include "platform/graphics/CameraImpulseSource.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/CameraFollow.h"

namespace kb {

KB_REFLECT(CameraImpulseSource) {
  t.Field("defaultForce", &CameraImpulseSource::defaultForce);
  t.Field("amplitude", &CameraImpulseSource::amplitude);
  t.Field("duration", &CameraImpulseSource::duration);
  t.Field("frequency", &CameraImpulseSource::frequency);
  t.Op("GenerateImpulse", static_cast<void (CameraImpulseSource::*)()>(&CameraImpulseSource::GenerateImpulse));
  t.Op("GenerateImpulseWithForce", &CameraImpulseSource::GenerateImpulseWithForce);
}

void CameraImpulseSource::GenerateImpulseWithForce(float force) {
  const float size = std::fabs(force) * amplitude;
  // An impulse without size or time would show nothing, yet could push the oldest out of a
  // follower's full list of eight.
  if (size <= 0.0f || duration <= 0.0f) return;
  for (CameraFollow* follow : engine().FindAll<CameraFollow>()) follow->AddImpulse(size, duration, frequency);
}

}  // namespace kb
