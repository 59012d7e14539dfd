#pragma once
// The "secret found" panel: each time it is shown it hides itself `showDuration`
// seconds of game time later.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace kb {

class SecretRoomCanvas : public Component {
 public:
  float showDuration = 2.0f;
  bool isShown = false;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine HideLater();
};

}  // namespace kb
