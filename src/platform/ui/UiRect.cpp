/*
 * Computes a widget's rectangle from its parent's, and registers the fields that describe it with
 * reflection.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>

#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(UiRect) {
  t.Field("anchorMin", &UiRect::anchorMin);
  t.Field("anchorMax", &UiRect::anchorMax);
  t.Field("pivot", &UiRect::pivot);
  t.Field("position", &UiRect::position);
  t.Field("size", &UiRect::size);
}

Rect LayoutRect(const UiLayoutInput& in, const Rect& parent) {
  const Vec2 lo{parent.x + in.anchorMin.x * parent.w, parent.y + in.anchorMin.y * parent.h};
  const Vec2 hi{parent.x + in.anchorMax.x * parent.w, parent.y + in.anchorMax.y * parent.h};
  // With a parent 800 wide at x 0, anchors 0.25 and 0.75 span 400. Size -40 leaves w at 360, and
  // pivot 0.5 puts x at 400 - 180 = 220.
  const float w = std::max(0.0f, hi.x - lo.x + in.size.x);
  const float h = std::max(0.0f, hi.y - lo.y + in.size.y);
  // The anchor reference point is where the pivot would sit with no offset.
  const Vec2 pivotPoint{Lerp(lo.x, hi.x, in.pivot.x) + in.position.x, Lerp(lo.y, hi.y, in.pivot.y) + in.position.y};
  return {pivotPoint.x - in.pivot.x * w, pivotPoint.y - in.pivot.y * h, w, h};
}

}  // namespace kb
