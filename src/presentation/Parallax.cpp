/*
 * Shifts a layer sideways in proportion to the camera's distance from the layer's starting x,
 * which the first frame records.
 */
#include "presentation/Parallax.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Camera.h"

namespace kb {

KB_REFLECT(Parallax) {
  t.Field("parallaxOffset", &Parallax::parallaxOffset);
  t.Field("mainCamera", &Parallax::mainCamera);
}

void Parallax::OnCreate() {
  if (!mainCamera) mainCamera = Camera::Main(engine());
}

void Parallax::OnFirstFrame() {
  // A camera created after this layer (or by code) is taken now.
  if (!mainCamera) mainCamera = Camera::Main(engine());
  startPos = entity().Position();
}

void Parallax::OnPhysicsStep() {
  const Camera* camera = mainCamera.Get();
  if (!camera) return;
  const float travel = camera->entity().Position().x - startPos.x;
  // Computed from the start rather than added up, so no error builds up: start 5, camera 25 and
  // offset -0.1 give 5 + 20 * -0.1 = 3.
  entity().SetPosition({startPos.x + travel * parallaxOffset, entity().Position().y});
}

}  // namespace kb
