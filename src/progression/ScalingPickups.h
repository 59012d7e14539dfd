#pragma once
// Makes a pickup pulse: its size swings by `scaleSize` around the size it had on its
// first frame, `changingSpeed` radians of the swing a second, on game time (still while
// paused). The size is uniform, taken from the vertical scale.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class ScalingPickups : public Component {
 public:
  float scaleSize = 0.5f;
  float changingSpeed = 2.0f;
  Vec3 originalScale{1.0f, 1.0f, 1.0f};

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  double elapsed_ = 0.0;  // game seconds since the first frame
};

}  // namespace kb
