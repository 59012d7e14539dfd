#pragma once
// A key lying in a level (or dropped at the end of the boss fight). The player takes it by
// touching it; from then on every key gate of the run knows the ninja carries a key.

#include "platform/core/Component.h"

namespace kb {

class Key : public Component {
 public:
  /// Set by the first key taken and never cleared: it holds across level loads and
  /// restarts until the program ends.
  static bool playerHaveKey;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
