#pragma once
// An updraft: each collider entering it gives its body one upward push (an impulse), so
// a body with two colliders is pushed twice.

#include "platform/core/Component.h"

namespace kb {

class WindUpping : public Component {
 public:
  float upForce = 15.0f;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
