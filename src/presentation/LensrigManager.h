#pragma once
// Wires the follow camera's confiner to the level's outline when the level loads: the
// polygon collider of the "Platform Background" entity becomes the area the camera
// view stays inside. A shape already given in scene data is left alone.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class CameraConfiner;
class Entity;

class LensrigManager : public Component {
 public:
  Ref<CameraConfiner> lensrigConfiner;
  Ref<Entity> platformBackground;

  void OnCreate() override;
};

}  // namespace kb
