#pragma once
// Slow motion after a kill: one call of EnemyKilled in ten (at random) slows the whole
// game to 0.3 for `waitTime` seconds of game time.

#include "platform/core/Component.h"

namespace kb {

class TimeManager : public Component {
 public:
  float waitTime = 0.0f;  // game seconds the slowdown lasts

  void EnemyKilled();

 private:
  Routine SlowTimeEffect();
};

}  // namespace kb
