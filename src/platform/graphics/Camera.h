#pragma once
// An orthographic camera. The entity's position is the centre of the view; the view is
// 2 x orthographicSize world units high and as wide as the logical view's aspect makes
// it (16:9 by default). The main camera is the one the world is drawn through; every
// live camera counts for visibility (OnBecameVisible / OnBecameInvisible).
//
// Screen points are window coordinates as mouse and touch events report them: origin at
// the window's top-left, y down, letterbox bars included.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Camera : public Component {
 public:
  /// Half the view's height in world units.
  float orthographicSize = 5.625f;
  /// The camera the world is drawn through (the first live one that says so).
  bool isMain = true;
  /// Fills the view before anything is drawn.
  Color backgroundColor{0.07f, 0.06f, 0.16f, 1.0f};

  /// Offset added to the view this frame (camera shake); set by CameraFollow.
  Vec2 shakeOffset;

  /// The world rectangle the camera shows now.
  Rect ViewRect() const;
  /// The world point under a screen point.
  Vec2 ScreenToWorld(Vec2 screen) const;
  /// The screen point of a world point.
  Vec2 WorldToScreen(Vec2 world) const;
  /// The window's size in screen points (what ScreenToWorld takes).
  Vec2 ScreenSize() const;

  /// The main camera: the first live camera with isMain, else the first live camera;
  /// nullptr when there is none.
  static Camera* Main(Engine& engine);

  void OnEnable() override;
  void OnDisable() override;

 private:
  /// The window rectangle the view is drawn into, in screen points.
  Rect ScreenViewport() const;
};

}  // namespace kb
