#pragma once
// Makes a pickup bob: `moveDistance` above and below the height it had on its first
// frame, `moveSpeed` radians of the swing a second, on game time (still while paused).
// For pickups without a moving physics body (placed ones, not thrown loot).

#include "platform/core/Component.h"

namespace kb {

class UpDownPickups : public Component {
 public:
  float moveSpeed = 1.0f;
  float moveDistance = 0.5f;
  float originalY = 0.0f;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  double elapsed_ = 0.0;  // game seconds since the first frame
};

}  // namespace kb
