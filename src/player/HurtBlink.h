#pragma once
// Shows the hurt cooldown: while hits are ignored after a hit, the ninja's sprite blinks,
// so a player sees why a second hit did nothing. It stops when the cooldown ends, and at
// once when the player dies (the death animation is not blinked).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class PlayerHealth;
class SpriteRenderer;

class HurtBlink : public Component {
 public:
  /// Seconds of game time per half blink (seen, then faded).
  float blinkInterval = 0.08f;
  /// Sprite alpha in the faded half.
  float fadedAlpha = 0.3f;
  /// The sprite that blinks; the first sprite on the entity or below it when unset.
  Ref<SpriteRenderer> sprite;

  /// True while the sprite is in its faded half.
  bool Faded() const { return faded_; }
  /// Changes the sprite's own alpha (hiding in a hay stack does): at once when no blink
  /// is faded, else faded now and given back after the blink.
  void SetSpriteAlpha(float alpha);

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void SetFaded(bool faded);

  Ref<PlayerHealth> health_;
  bool faded_ = false;
  float alpha_ = 1.0f;  // the sprite's own alpha, given back after each blink
  double startedAt_ = 0.0;
  bool blinking_ = false;
};

}  // namespace kb
