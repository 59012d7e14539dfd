#pragma once
// Spins a pickup about its centre on game time (it stands still while the game is
// paused). Put it on the sprite child of a pickup that has a physics body.

#include "platform/core/Component.h"

namespace kb {

class RotatingPickups : public Component {
 public:
  float rotatingSpeed = 0.0f;  // degrees per second, counter-clockwise

  void OnFrame() override;
};

}  // namespace kb
