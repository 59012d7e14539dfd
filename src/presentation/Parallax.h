#pragma once
// Moves a background layer by a share of the camera's horizontal travel, measured from
// the layer's own starting x: -0.1 moves it a tenth of the travel the other way, 0.85
// keeps it nearly with the camera (far mountains). Runs on physics steps, so it halts
// with game time. The vertical position is never touched. This is the one thing that
// moves a layer sideways; the strip renderer (ParallaxBackground) only draws it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Camera;

class Parallax : public Component {
 public:
  float parallaxOffset = -0.1f;
  /// The scene's main camera, taken when the component is created.
  Ref<Camera> mainCamera;
  Vec2 startPos;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

}  // namespace kb
