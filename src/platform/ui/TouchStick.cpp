/*
 * Turns one pointer into a stick value of length 0 to 1. Grab claims the pointer and fixes the
 * centre, Drag measures from that centre and moves the knob, and Release zeroes the value and
 * returns a floating base to the place noted in OnCreate.
 */
#include "platform/ui/TouchStick.h"

#include "platform/core/Reflection.h"
#include "platform/ui/UiRect.h"

namespace kb {

KB_REFLECT(TouchStick) {
  t.Field("base", &TouchStick::base);
  t.Field("knob", &TouchStick::knob);
  t.Field("radius", &TouchStick::radius);
  t.Field("floating", &TouchStick::floating);
}

namespace {
}  // namespace

void TouchStick::OnCreate() {
  // Must be read before the first Grab moves the base, as Release restores it.
  if (UiRect* b = base.Get()) restPosition_ = b->position;
}

// Falls back from the set radius to half the base's width, then a quarter of the stick's own, then
// 64. Rectangles with no width yet are passed over.
float TouchStick::Radius() const {
  if (radius > 0.0f) return radius;
  if (const UiRect* b = base.Get(); b && b->CanvasRect().w > 0.0f) return b->CanvasRect().w * 0.5f;
  if (const UiRect* own = GetComponent<UiRect>(); own && own->CanvasRect().w > 0.0f) return own->CanvasRect().w * 0.25f;
  return 64.0f;
}

bool TouchStick::Grab(int pointer, Vec2 p) {
  // A second finger is refused while one holds the stick; the holder may grab again.
  if (pointer_ != kNoPointer && pointer_ != pointer) return false;
  pointer_ = pointer;
  UiRect* b = base.Get();
  if (floating && b) {
    // Move the base under the finger, kept whole inside the touch zone (and so on
    // screen); a finger that lands near the rim already leans the knob.
    const Rect base = b->CanvasRect();
    Vec2 centre = p;
    if (const UiRect* own = GetComponent<UiRect>()) {
      const Rect zone = own->CanvasRect();
      const float hw = base.w * 0.5f, hh = base.h * 0.5f;
      // In a zone 0..400 with a base 100 wide, the centre stays within 50..350: a finger at 20
      // puts it at 50 and leans the knob by 30. A zone smaller than the base is skipped, since the
      // limits would cross.
      if (zone.w >= base.w) centre.x = Clamp(centre.x, zone.x + hw, zone.x + zone.w - hw);
      if (zone.h >= base.h) centre.y = Clamp(centre.y, zone.y + hh, zone.y + zone.h - hh);
    }
    b->position = b->position + (centre - base.Centre());
    // Set before Drag, which measures from it.
    centre_ = centre;
    Drag(p);
    return true;
  }
  // Without any rectangle the touch point itself is the centre, so the stick starts at zero.
  centre_ = b ? b->CanvasRect().Centre() : (GetComponent<UiRect>() ? GetComponent<UiRect>()->CanvasRect().Centre() : p);
  Drag(p);
  return true;
}

Vec2 TouchStick::Drag(Vec2 p) {
  if (pointer_ == kNoPointer) return value_;
  const float r = Radius();
  Vec2 offset = p - centre_;
  // Beyond the rim only the direction counts: with r = 100, an offset of (300, 400) becomes (60,
  // 80) and the value (0.6, 0.8).
  if (offset.Length() > r) offset = offset.Normalized() * r;
  PlaceKnob(offset);
  value_ = r > 0.0f ? offset / r : Vec2{};
  return value_;
}

// Takes no pointer id, so the caller must make sure it is the holding finger that lifted.
void TouchStick::Release() {
  pointer_ = kNoPointer;
  value_ = {};
  PlaceKnob({});
  if (UiRect* b = base.Get(); b && floating) b->position = restPosition_;
}

void TouchStick::PlaceKnob(Vec2 offset) {
  if (UiRect* k = knob.Get()) k->position = offset;
}

}  // namespace kb
