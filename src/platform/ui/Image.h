#pragma once
// An image widget: a sprite frame drawn over its rectangle, tinted by `color` (alpha
// included; the level openings fade a black overlay through it).
//
//   {"type": "Image", "sprite": "sprites/ui.json#panel", "color": [1, 1, 1, 0.9], "imageType": "Sliced"}
//
// "Simple" stretches the frame over the rectangle (with `preserveAspect`, it is fitted
// inside it, centred). "Sliced" keeps the frame's nine-slice borders (or `sliceBorder`
// pixels on every side) at `borderScale` canvas units per sprite pixel and stretches the
// middle. "Filled" shows the part
// `fillAmount` (0..1) of the frame, from the left or from the bottom. An image without a
// sprite is a plain rectangle of `color`.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  /// Canvas units per sprite pixel for the borders of a sliced image.
  float borderScale = 4.0f;
  /// Nine-slice border in sprite pixels for frames whose sheet gives none (0: the
  /// frame's own borders).
  int sliceBorder = 0;
  bool preserveAspect = false;
  /// "Simple" only: the frame covers the whole rectangle at its own aspect, its edges
  /// cut evenly where they overhang (a backdrop that fills any screen shape).
  bool envelopeAspect = false;
  /// When true the image catches pointers: a click on it goes to its widget (or nowhere)
  /// and never into the game world.
  bool raycastTarget = true;

  /// Sets the tint colour (alpha included).
  void SetColor(Color c) { color = c; }
  void SetSprite(const SpriteRef& s) { sprite = s; }
  /// Sets how much of a filled image shows, clamped to 0..1.
  void SetFillAmount(float amount) { fillAmount = Clamp(amount, 0.0f, 1.0f); }

  /// Platform-internal: the look a widget state puts on this image (its target graphic),
  /// applied when drawing without changing `sprite` or `color`.
  void SetStateLook(const SpriteRef* overrideSprite, Color tint) {
    stateSprite_ = overrideSprite && overrideSprite->Valid() ? *overrideSprite : SpriteRef{};
    stateTint_ = tint;
  }
  /// The sprite to draw now (the state's sprite when one is set).
  const SpriteRef& DrawnSprite() const { return stateSprite_.Valid() ? stateSprite_ : sprite; }
  Color StateTint() const { return stateTint_; }

 private:
  SpriteRef stateSprite_;
  Color stateTint_ = Color::White();
};

}  // namespace kb
