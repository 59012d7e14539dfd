#pragma once
// A cloud drifting along its own x axis at `speed` world units per second and wrapping
// around the view: past the right edge (plus the margin) it comes back at the left,
// and the other way for a negative speed. The edges are the view's on the first frame.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Camera;

class CloudsMoving : public Component {
 public:
  float speed = 1.0f;
  float resetPositionOffset = 1.0f;
  Ref<Camera> mainCamera;
  float leftEdge = 0.0f;
  float rightEdge = 0.0f;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace kb
