#pragma once
// Removes its entity a while after the entity comes to life: one-off effects (impact
// sparks, debris bursts) made from templates clean up after themselves.
//   {"type": "RemoveAfter", "seconds": 1.2}

#include "platform/core/Component.h"

namespace kb {

class RemoveAfter : public Component {
 public:
  /// Seconds of game time from the first frame until the removal (0: at the end of
  /// the first frame).
  float seconds = 1.0f;

  void OnFirstFrame() override;

 private:
  Routine Countdown();
};

}  // namespace kb
