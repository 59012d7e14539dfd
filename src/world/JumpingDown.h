#pragma once
// A platform the ninja drops through with down and jump pressed together: its one-way
// surface turns upside down for waitTime seconds. Every such platform of the level turns
// at once, wherever the ninja stands.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PlatformEffector;

class JumpingDown : public Component {
 public:
  Ref<PlatformEffector> effector;
  float waitTime = 0.5f;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  Routine Flip();
};

}  // namespace kb
