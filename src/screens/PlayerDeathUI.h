#pragma once
// Brings up the death screen when the player's death animation has ended, and wires the
// screen's respawn button to the player's respawn at the last checkpoint.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Button;
class Entity;
class PlayerHealth;

class PlayerDeathUI : public Component {
 public:
  Ref<Entity> deathScreenUI;
  /// The scene's player health, found on the first frame.
  Ref<PlayerHealth> playerHealth;
  /// The death screen's respawn button; may be left unset.
  Ref<Button> lastCheckpoint;

  /// Opens the death screen.
  void EnableDeathScreen();

  void OnFirstFrame() override;
};

}  // namespace kb
