#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiSystem.h"

namespace kb {

template <>
struct EnumNames<CanvasScaleMode> {
  static std::vector<std::pair<const char*, CanvasScaleMode>> Get() {
    return {{"ScaleWithScreen", CanvasScaleMode::ScaleWithScreen},
            {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize}};
  }
};

KB_REFLECT(Canvas) {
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

float Canvas::ScaleFactorFor(Vec2 screen) const {
  constexpr float kMinScale = 0.01f;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > kMinScale ? scaleFactor : 1.0f;
  // A zero or negative reference (broken content) falls back to pixels as units.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
    return 1.0f;
  const float m = Clamp(match, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float s = std::exp2(Lerp(logW, logH, m));
  return s > kMinScale ? s : kMinScale;
}

Rect Canvas::RectFor(Vec2 screen) const {
  const float s = ScaleFactorFor(screen);
  return {0.0f, 0.0f, screen.x / s, screen.y / s};
}

}  // namespace kb
