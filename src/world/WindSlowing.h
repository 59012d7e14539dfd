#pragma once
// A headwind: every physics step it brakes the horizontal motion of each body inside it
// (once per collider of the body in the zone); a body leaving it gets that speed back in
// one gust (its speed divided by slowingFactor).

#include "platform/core/Component.h"

namespace kb {

class WindSlowing : public Component {
 public:
  /// Must be above 0; a zone with 0 or less is reported when it loads and does nothing.
  float slowingFactor = 0.5f;

  void OnCreate() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;
};

}  // namespace kb
