/*
 * Drifts a cloud along its own axis and wraps it around the camera's view. The first frame must
 * find the main camera, because it fixes the world edges that each later frame compares against;
 * without a camera the component switches itself off.
 */
#include "presentation/CloudsMoving.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Camera.h"

namespace kb {

KB_REFLECT(CloudsMoving) {
  t.Field("speed", &CloudsMoving::speed);
  t.Field("resetPositionOffset", &CloudsMoving::resetPositionOffset);
}

void CloudsMoving::OnFirstFrame() {
  mainCamera = Camera::Main(engine());
  Camera* camera = mainCamera.Get();
  if (!camera) {
    Log::Error("Main camera not found");
    SetEnabled(false);
    return;
  }
  leftEdge = camera->ScreenToWorld({0.0f, 0.0f}).x;
  rightEdge = camera->ScreenToWorld({camera->ScreenSize().x, 0.0f}).x;
}

void CloudsMoving::OnFrame() {
  Entity& e = entity();
  // Along the cloud's own x axis: a turned cloud drifts along its slant.
  const float radians = e.Rotation() * 3.14159265f / 180.0f;
  const float step = speed * engine().time().deltaTime;
  Vec2 p = e.Position();
  p = {p.x + std::cos(radians) * step, p.y + std::sin(radians) * step};
  // With edges -10 and 10 and a margin of 1, a cloud reaching 11.05 goes to -11. The strict
  // comparisons keep it from wrapping straight back.
  if (p.x > rightEdge + resetPositionOffset) p.x = leftEdge - resetPositionOffset;
  else if (p.x < leftEdge - resetPositionOffset) p.x = rightEdge + resetPositionOffset;
  e.SetPosition(p);
}

}  // namespace kb
