#pragma once
// Lets a gate's clips reach the rest of the level: the arena gate's "shut" clip calls
// GateShut at its last frame, which runs the scene's onShut hook (giving the ninja its
// movement back once the bars are down); the "open" clip calls GateOpened.

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"

namespace kb {

class GateAnimationEvents : public Component {
 public:
  EventHook onShut;
  EventHook onOpened;

  void GateShut() { onShut.Invoke(); }
  void GateOpened() { onOpened.Invoke(); }
};

}  // namespace kb
