/*
 * Exposes the common widget fields to scene data and turns a state into a look. ApplyState records
 * the state, finds the image through Graphic, picks a sprite and a tint, and passes both to the
 * image. Subclasses join in through BaseSprite, whose result stands wherever the state brings no
 * valid sprite.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"

namespace kb {

KB_REFLECT(Selectable) {
  t.Field("interactable", &Selectable::interactable);
  t.Field("navigable", &Selectable::navigable);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("normalColor", &Selectable::normalColor);
  t.Field("highlightedColor", &Selectable::highlightedColor);
  t.Field("pressedColor", &Selectable::pressedColor);
  t.Field("selectedColor", &Selectable::selectedColor);
  t.Field("disabledColor", &Selectable::disabledColor);
  t.Field("highlightedSprite", &Selectable::highlightedSprite);
  t.Field("pressedSprite", &Selectable::pressedSprite);
  t.Field("selectedSprite", &Selectable::selectedSprite);
  t.Field("disabledSprite", &Selectable::disabledSprite);
  t.Op("SetInteractable", &Selectable::SetInteractable);
}

// Resolved on every call, so a reference that yields nothing falls back to the entity's own Image.
// The result may be null.
Image* Selectable::Graphic() const {
  if (Image* target = targetGraphic.Get()) return target;
  return GetComponent<Image>();
}

void Selectable::ApplyState(SelectableState state) {
  // Stored before the image check, so State() is right even for a widget without an image.
  state_ = state;
  Image* image = Graphic();
  if (!image) return;
  // May be null. A toggle's on sprite thus stays while highlighted, unless highlightedSprite is
  // valid and takes its place.
  const SpriteRef* sprite = BaseSprite();
  Color tint = normalColor;
  switch (state) {
    case SelectableState::Normal: break;
    case SelectableState::Highlighted:
      tint = highlightedColor;
      if (highlightedSprite.Valid()) sprite = &highlightedSprite;
      break;
    case SelectableState::Pressed:
      tint = pressedColor;
      if (pressedSprite.Valid()) sprite = &pressedSprite;
      break;
    // Selected borrows the highlighted sprite before falling back to BaseSprite, but keeps its own
    // tint.
    case SelectableState::Selected:
      tint = selectedColor;
      if (selectedSprite.Valid()) sprite = &selectedSprite;
      else if (highlightedSprite.Valid()) sprite = &highlightedSprite;
      break;
    case SelectableState::Disabled:
      tint = disabledColor;
      if (disabledSprite.Valid()) sprite = &disabledSprite;
      break;
  }
  image->SetStateLook(sprite, tint);
}

}  // namespace kb
