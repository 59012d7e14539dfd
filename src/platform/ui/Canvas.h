#pragma once
// A screen-space canvas over the play view. Its widgets are the entities below it; the
// canvas covers the whole window and scales its units to the window so a layout made at
// the reference resolution holds on other screens:
//
//   {"type": "Canvas", "referenceResolution": [1280, 720], "match": 0.5, "sortingOrder": 10}
//
// With `scaleMode` "ScaleWithScreen" one canvas unit is `ScaleFactor()` pixels, found by
// blending (in log space) the width ratio and the height ratio to the reference: `match`
// 0 follows the width, 1 the height, 0.5 both equally (so a 720x1280 phone shows the same
// unit size as a 1280x720 monitor). "ConstantPixelSize" keeps `scaleFactor` pixels per unit.
// Canvases draw in increasing `sortingOrder` above the world; of two with the same order,
// the one enabled later (a screen just opened) is on top. A
// canvas inside another is laid out and drawn as part of the outer one.
//
// A "WorldSpace" canvas is a small panel that stands in the world instead (a health bar
// over a character's head): it is centred on its entity's world position (so, as a
// child of a character, it follows it; it never mirrors with the character's facing),
// covers `worldSize` world units, and `referenceResolution` is its size in canvas units.
// It zooms with the main camera and is drawn over the world with the other canvases.
//
//   {"type": "Canvas", "renderMode": "WorldSpace", "worldSize": [1, 0.14],
//    "referenceResolution": [50, 7], "navigation": false}

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

enum class CanvasScaleMode { ScaleWithScreen, ConstantPixelSize };
enum class CanvasRenderMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreen;
  /// WorldSpace: the world units the canvas covers (its width sets the scale).
  Vec2 worldSize{1.0f, 0.25f};
  Vec2 referenceResolution{1280.0f, 720.0f};
  /// 0: scale with the width only; 1: with the height only.
  float match = 0.5f;
  /// Pixels per unit in ConstantPixelSize mode.
  float scaleFactor = 1.0f;
  /// Drawing and hit-testing order between canvases; higher is on top.
  int sortingOrder = 0;
  /// When false, keyboard and gamepad focus does not move onto this canvas's widgets
  /// (the in-game controls, whose keys belong to the player), except inside an open
  /// modal UiPanel (a pause screen on the same canvas is still a menu).
  bool navigation = true;

  /// Pixels per canvas unit for a screen of `screenSize` pixels (always > 0).
  float ScaleFactorFor(Vec2 screenSize) const;
  /// The canvas rectangle in its own units (origin bottom-left of the screen) for that
  /// screen: the whole screen, or for WorldSpace the panel around its entity.
  Rect RectFor(Vec2 screenSize) const;
  /// The scale used at the last layout.
  float ScaleFactor() const { return lastScale_; }
  /// Platform-internal: remembered by the layout pass.
  void SetLastScale(float scale) { lastScale_ = scale; }

  /// The canvas is laid out and drawn while it is live.
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// WorldSpace: where the entity stands on the UI screen (y up from the bottom) and how
  /// many screen pixels one world unit covers there. False without a camera.
  bool WorldAnchor(Vec2 screenSize, Vec2& anchor, float& pixelsPerWorldUnit) const;

  float lastScale_ = 1.0f;
};

}  // namespace kb
