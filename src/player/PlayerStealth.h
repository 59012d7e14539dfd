#pragma once
// Hiding: while the ninja stands in a hay stack the stealth button shows (on touch
// screens and desktops alike) and toggles stealth. Hidden, the ninja turns translucent
// and moves to the layer "PlayerStealth", which the enemies' sight does not look at.
// Leaving the hay stack ends stealth. Q on the keyboard and the right shoulder button of
// a gamepad press the stealth button while it shows.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Button;
class SpriteRenderer;

class PlayerStealth : public Component {
 public:
  bool isStealthEnabled = false;
  bool isInStealthZone = false;
  /// Scene data; else the active entity "Stealth Button", looked up on the first entry.
  Ref<Button> stealthButton;

  /// Connects the stealth button to ToggleStealth, exactly once however often called.
  void OpenStealthButton();
  void CloseStealthButton();
  /// A click on the stealth button: hides the ninja, or in a hay stack shows it again.
  void ToggleStealth();
  void EnterStealthZone();
  /// Leaves the hay stack; a hidden ninja becomes visible.
  void ExitStealthZone();

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void EnableStealth();
  void DisableStealth();
  void SetOpacity(float alpha);

  Ref<SpriteRenderer> sprite_;
  bool padHeld_ = false;  // the gamepad's right shoulder, last frame
};

}  // namespace kb
