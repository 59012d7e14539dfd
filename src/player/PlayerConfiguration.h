#pragma once
// A scene-wide switch through which other parts of the game freeze and release the
// player's movement (the boss arena's gate, cut-scenes).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PlayerMovement;

class PlayerConfiguration : public Component {
 public:
  /// The most recently created configuration.
  static PlayerConfiguration* instance;

  Ref<PlayerMovement> playerMovement;

  void DisablePlayerMovement();
  void EnablePlayerMovement();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;
};

}  // namespace kb
