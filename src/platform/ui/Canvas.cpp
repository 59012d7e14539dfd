/*
 * Works out how large a canvas unit is on screen and which rectangle the canvas covers.
 * ScaleFactorFor gives pixels per unit, and RectFor divides pixel positions by it to get canvas
 * units. World-space canvases take both from WorldAnchor, which projects the entity through the
 * main camera. Enabling and disabling only adds the canvas to or removes it from the UI system,
 * when there is one.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/UiSystem.h"

namespace kb {

template <>
struct EnumNames<CanvasScaleMode> {
  static std::vector<std::pair<const char*, CanvasScaleMode>> Get() {
    return {{"ScaleWithScreen", CanvasScaleMode::ScaleWithScreen},
            {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize}};
  }
};

template <>
struct EnumNames<CanvasRenderMode> {
  static std::vector<std::pair<const char*, CanvasRenderMode>> Get() {
    return {{"ScreenSpace", CanvasRenderMode::ScreenSpace}, {"WorldSpace", CanvasRenderMode::WorldSpace}};
  }
};

KB_REFLECT(Canvas) {
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("worldSize", &Canvas::worldSize);
  t.Field("scaleMode", &Canvas::scaleMode);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("match", &Canvas::match);
  t.Field("scaleFactor", &Canvas::scaleFactor);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("navigation", &Canvas::navigation);
}

void Canvas::OnEnable() {
  if (UiSystem* ui = engine().ui) ui->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = engine().ui) ui->UnregisterCanvas(*this);
}

bool Canvas::WorldAnchor(Vec2 screen, Vec2& anchor, float& pixelsPerWorldUnit) const {
  const Camera* camera = Camera::Main(engine());
  if (!camera || !engine().ui) return false;
  // Drawn where the sprites are drawn: between the last two physics poses.
  const Vec2 world = entity().RenderPosition(engine().time().physicsAlpha);
  const Vec2 p = engine().ui->ToScreen(camera->WorldToScreen(world));
  // A second point one world unit to the right is projected too; its pixel distance from the first
  // is the zoom.
  const Vec2 q = engine().ui->ToScreen(camera->WorldToScreen({world.x + 1.0f, world.y}));
  anchor = {p.x, screen.y - p.y};
  pixelsPerWorldUnit = std::fabs(q.x - p.x);
  return std::isfinite(anchor.x) && std::isfinite(anchor.y) && std::isfinite(pixelsPerWorldUnit);
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
  constexpr float kMinScale = 0.01f;
  if (renderMode == CanvasRenderMode::WorldSpace) {
    Vec2 anchor;
    float perUnit = 0.0f;
    if (!WorldAnchor(screen, anchor, perUnit) || referenceResolution.x <= 0.0f || worldSize.x <= 0.0f) return 1.0f;
    // With 100 pixels per world unit, worldSize.x 1 and a reference width of 50, a canvas unit is
    // 100 * 1 / 50 = 2 pixels.
    const float s = perUnit * worldSize.x / referenceResolution.x;
    return s > kMinScale ? s : kMinScale;
  }
  // A factor at or below the minimum falls back to 1 here, not to the minimum.
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > kMinScale ? scaleFactor : 1.0f;
  // A zero or negative reference (broken content) falls back to pixels as units.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
    return 1.0f;
  const float m = Clamp(match, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  // For a 2560x720 screen, a 1280x720 reference and match 0.5, the logs are 1 and 0, the blend is
  // 0.5 and the scale about 1.41.
  const float s = std::exp2(Lerp(logW, logH, m));
  return s > kMinScale ? s : kMinScale;
}

Rect Canvas::RectFor(Vec2 screen) const {
  const float s = ScaleFactorFor(screen);
  if (renderMode == CanvasRenderMode::WorldSpace) {
    Vec2 anchor;
    float perUnit = 0.0f;
    // Without a camera there is no world to stand in: the panel sits off the screen.
    if (!WorldAnchor(screen, anchor, perUnit)) anchor = {-screen.x, -screen.y};
    // The anchor is the panel's centre, so half its size is taken off: anchor x 400 at scale 2
    // with width 50 puts the left edge at 200 - 25 = 175.
    return {anchor.x / s - referenceResolution.x * 0.5f, anchor.y / s - referenceResolution.y * 0.5f,
            referenceResolution.x, referenceResolution.y};
  }
  return {0.0f, 0.0f, screen.x / s, screen.y / s};
}

}  // namespace kb
