#pragma once
// Shows and hides another entity from an event hook or a button:
//   {"type": "ActiveSwitch", "target": "Canvas/Upgrade Panel"}
//   "onClick": [{"entity": "Canvas/Open", "component": "ActiveSwitch", "op": "Activate"}]

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class ActiveSwitch : public Component {
 public:
  /// The entity to show and hide; empty means this switch's own entity.
  Ref<Entity> target;

  void Activate() { SetTarget(true); }
  void Deactivate() { SetTarget(false); }
  void Toggle();

 private:
  void SetTarget(bool active);
};

}  // namespace kb
