#pragma once
// The status display over the play view: the health bar with "current / maximum", the
// shurikens carried over the capacity, and the coins owned. It does not poll: it fills
// everything on its first frame, and the parts of the game that change a value ask it to
// refresh that one through `instance` (health, shurikens, pickups).
//
// Every level carries one through templates/status_ui.json, inside its in-game UI.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PlayerHealth;
class PlayerInventory;
class Slider;
class TextLabel;

class PlayerStatusUI : public Component {
 public:
  /// The status display of the current scene (the newest one); empty once it is removed.
  static PlayerStatusUI* instance;

  Ref<Slider> playerHealthBar;
  Ref<TextLabel> healthValueText;
  Ref<TextLabel> shurikenCurrentQuantity;
  Ref<TextLabel> coinsHave;
  /// The scene's player health, found when the display is created.
  Ref<PlayerHealth> playerHealth;
  std::shared_ptr<PlayerInventory> playerInventory;

  /// The bar and "{current} / {bar maximum}"; nothing without a player.
  void UpdateHealthUI();
  /// "{coins}".
  void UpdateCoinsUI();
  /// "{carried} / {capacity}".
  void UpdateShurikensUI();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;
};

}  // namespace kb
