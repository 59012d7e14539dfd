#pragma once
// The rectangle of a widget on its canvas. Canvas units have their origin at the
// bottom-left corner of the parent rectangle and +y up, like the world.
//
// The anchors are fractions of the parent rectangle (0, 0 bottom-left .. 1, 1 top-right).
// With both anchors at one point the widget keeps its `size` and sits at `position`
// from that point, so a widget anchored at (1, 1) stays in the top-right corner on every
// screen shape. With anchors apart the widget stretches with the parent: its size is
// the span between the anchors plus `size` (so size 0 fills the span exactly).
// `pivot` (fractions of the widget's own rectangle) is the point that `position` places
// and around which the entity's local scale grows the widget and its children.
//
//   {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
//              "position": [-24, -24], "size": [96, 96]}
//
// An entity under a canvas without a UiRect covers its parent rectangle.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

/// Where a widget lies, given its parent's rectangle.
struct UiLayoutInput {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;
  Vec2 size{100.0f, 100.0f};
};

/// The widget's rectangle (min corner and size, +y up) inside `parent`, before scaling.
/// A negative width or height (anchors closer than -size) is taken as 0.
Rect LayoutRect(const UiLayoutInput& in, const Rect& parent);

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;
  Vec2 size{100.0f, 100.0f};

  /// Sets both anchors to one point (a fixed-size widget) or apart (a stretching one).
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }

  /// The rectangle in UI screen units (origin top-left, +y down; see
  /// UiSystem::ScreenSize) as of the last layout that saw the entity active (the UI
  /// service lays out at the start of every frame and again before drawing). Empty
  /// before the first layout.
  const Rect& ScreenRect() const { return screenRect_; }
  /// The rectangle in the units of its canvas (origin bottom-left, +y up).
  const Rect& CanvasRect() const { return canvasRect_; }
  /// True when the screen pixel `p` lies inside the last laid-out rectangle.
  bool ContainsScreenPoint(Vec2 p) const { return laidOut_ && screenRect_.Contains(p); }

  /// Platform-internal: stores the result of a layout pass.
  void SetLaidOut(const Rect& canvasRect, const Rect& screenRect) {
    canvasRect_ = canvasRect;
    screenRect_ = screenRect;
    laidOut_ = true;
  }
  void ClearLayout() { laidOut_ = false; screenRect_ = {}; canvasRect_ = {}; }
  UiLayoutInput LayoutInput() const { return {anchorMin, anchorMax, pivot, position, size}; }

 private:
  Rect canvasRect_;
  Rect screenRect_;
  bool laidOut_ = false;
};

}  // namespace kb
