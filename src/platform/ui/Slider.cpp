/*
 * Turns pointer positions, direction presses and direct calls into a value within the range, and
 * the value into anchors for the fill and handle. Input and the setters end in Set, which clamps,
 * stores and notifies. OnCreate and UpdateVisuals write the clamped value directly, so corrections
 * made there are silent.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/ui/UiRect.h"

namespace kb {

template <>
struct EnumNames<SliderDirection> {
  static std::vector<std::pair<const char*, SliderDirection>> Get() {
    return {{"LeftToRight", SliderDirection::LeftToRight},
            {"RightToLeft", SliderDirection::RightToLeft},
            {"BottomToTop", SliderDirection::BottomToTop},
            {"TopToBottom", SliderDirection::TopToBottom}};
  }
};

KB_REFLECT(Slider) {
  t.Base<Selectable>();
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("value", &Slider::value);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("direction", &Slider::direction);
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("keyStep", &Slider::keyStep);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Op("SetValue", &Slider::SetValue);
  t.Op("SetMinValue", &Slider::SetMinValue);
  t.Op("SetMaxValue", &Slider::SetMaxValue);
}

// NaN becomes the low end before clamping. Rounding can leave the range, hence the second clamp:
// in 0.5..3.5, 3.5 rounds to 4 and returns to 3. A range holding no whole number, such as
// 0.2..0.8, keeps fractions.
float Slider::ClampValue(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = Clamp(v, lo, hi);
  if (wholeNumbers && std::ceil(lo) <= std::floor(hi)) v = Clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

void Slider::Set(float v, bool notify) {
  const float clamped = ClampValue(v);
  // Compares after clamping, so pushing further past an end notifies nobody.
  if (clamped == value) return;
  // Stored before the events run, so a listener that reads the slider sees the new value.
  value = clamped;
  if (!notify) return;
  onValueChanged.Invoke();
  changed_.Invoke(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  // The new bound must be in place before the old value is clamped again. With SetMaxValue,
  // lowering the maximum from 100 to 50 turns a value of 80 into 50 and notifies.
  minValue = v;
  Set(value, true);
}

void Slider::SetMaxValue(float v) {
  maxValue = v;
  Set(value, true);
}

float Slider::NormalizedValue() const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  // An empty range would otherwise divide by zero.
  if (hi - lo <= 0.0f) return 0.0f;
  return Clamp((ClampValue(value) - lo) / (hi - lo), 0.0f, 1.0f);
}

// Whole numbers still snap: 0.26 of 0..10 is 2.6, which SetValue stores as 3.
void Slider::SetNormalizedValue(float t) {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  SetValue(Lerp(lo, hi, Clamp(t, 0.0f, 1.0f)));
}

void Slider::OnCreate() {
  // A value outside the range in scene data is brought in without a notification.
  value = ClampValue(value);
}

void Slider::SetFromPointer(Vec2 p) {
  const UiRect* rect = GetComponent<UiRect>();
  if (!rect) return;
  const Rect r = rect->CanvasRect();
  // The fraction runs from the left or bottom edge. It may leave 0..1 when a drag goes outside the
  // widget; SetNormalizedValue clamps it.
  float t = Horizontal() ? (r.w > 0.0f ? (p.x - r.x) / r.w : 0.0f) : (r.h > 0.0f ? (p.y - r.y) / r.h : 0.0f);
  // On a RightToLeft slider, a press a quarter of the way from the left gives 0.75.
  if (Reversed()) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(Vec2 p) { SetFromPointer(p); }
void Slider::OnPointerDrag(Vec2 p) { SetFromPointer(p); }

bool Slider::OnMove(Vec2 dir) {
  const float along = Horizontal() ? dir.x : dir.y;
  // A press across the bar is not consumed, so focus can move on. One along it returns true even
  // when the value is already at its end.
  if (along == 0.0f) return false;
  const float range = std::fabs(maxValue - minValue);
  // With keyStep 0, a range of 0..5 moves by 0.5, or by 1 for whole numbers.
  float step = keyStep > 0.0f ? keyStep : (wholeNumbers ? 1.0f : range / 10.0f);
  if (step <= 0.0f) return true;
  // Right (or up) moves toward the full end of the bar, whichever way the bar runs.
  const float sign = (along > 0.0f) != Reversed() ? 1.0f : -1.0f;
  SetValue(value + sign * step);
  return true;
}

void Slider::UpdateVisuals() {
  // `value` is a public field, so a direct write is brought into range here before it is shown.
  value = ClampValue(value);
  const float n = NormalizedValue();
  // For n = 0.3 the fill covers 0..0.3 with the handle at 0.3; reversed, it covers 0.7..1 with the
  // handle at 0.7. Across the bar both span the full 0..1.
  const float lo = Reversed() ? 1.0f - n : 0.0f;
  const float hi = Reversed() ? 1.0f : n;
  const float at = Reversed() ? 1.0f - n : n;
  if (UiRect* fill = fillRect.Get()) {
    if (Horizontal()) fill->SetAnchors({lo, 0.0f}, {hi, 1.0f});
    else fill->SetAnchors({0.0f, lo}, {1.0f, hi});
  }
  if (UiRect* handle = handleRect.Get()) {
    if (Horizontal()) handle->SetAnchors({at, 0.0f}, {at, 1.0f});
    else handle->SetAnchors({0.0f, at}, {1.0f, at});
  }
}

}  // namespace kb
