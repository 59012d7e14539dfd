#pragma once
// A hidden joke: the first time the ninja steps here, the joke sound plays; never again.

#include "platform/core/Component.h"

namespace kb {

class Collider;

class EasterEggSFX : public Component {
 public:
  bool _isPlayed = false;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
