/*
 * Converts between window points and world positions by scaling between two rectangles: ViewRect
 * in world units with y up, and ScreenViewport in window points with y down. Without a Graphics
 * object, fixed defaults stand in for the window and aspect. Enabling and disabling a camera adds
 * it to and removes it from the Graphics list that Main searches.
 */
#include "platform/graphics/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Graphics.h"

namespace kb {

KB_REFLECT(Camera) {
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("isMain", &Camera::isMain);
  t.Field("backgroundColor", &Camera::backgroundColor);
}

namespace {
constexpr float kDefaultAspect = 16.0f / 9.0f;
}

Rect Camera::ViewRect() const {
  // orthographicSize spans the designed view's height; a window of another shape shows
  // as many more (or fewer) art pixels of world as its view has.
  float aspect = kDefaultAspect, heightScale = 1.0f;
  if (const Graphics* g = engine().graphics) {
    const ViewLayout v = g->View();
    aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
    heightScale = static_cast<float>(v.height) / static_cast<float>(g->DesignHeight());
  }
  // At a size of 5.625 and a scale of 1 the view is 11.25 high, and 20 wide at 16:9. The 0.001
  // floor keeps the height above zero for the divisions in WorldToScreen.
  const float h = 2.0f * (orthographicSize > 0.0f ? orthographicSize : 0.001f) * heightScale;
  const float w = h * aspect;
  const Vec2 c = entity().Position() + shakeOffset;
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Vec2 Camera::ScreenSize() const {
  return engine().graphics ? engine().graphics->WindowSize() : Vec2{1280.0f, 720.0f};
}

Rect Camera::ScreenViewport() const {
  if (engine().graphics) return engine().graphics->GameViewport();
  return {0.0f, 0.0f, 1280.0f, 720.0f};
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
  const Rect vp = ScreenViewport();
  const Rect view = ViewRect();
  // An empty viewport would mean dividing by zero, so the view's centre is returned.
  if (vp.w <= 0.0f || vp.h <= 0.0f) return {view.x + view.w * 0.5f, view.y + view.h * 0.5f};
  // The y axis flips: the viewport's top edge maps to view.y + view.h. Points in the letterbox
  // bars are not clamped and land outside the view.
  return {view.x + (screen.x - vp.x) / vp.w * view.w, view.y + view.h - (screen.y - vp.y) / vp.h * view.h};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
  const Rect vp = ScreenViewport();
  const Rect view = ViewRect();
  return {vp.x + (world.x - view.x) / view.w * vp.w, vp.y + (view.y + view.h - world.y) / view.h * vp.h};
}

Camera* Camera::Main(Engine& engine) {
  if (engine.graphics) {
    Camera* first = nullptr;
    for (Camera* c : engine.graphics->cameras()) {
      if (c->isMain) return c;
      if (!first) first = c;
    }
    return first;
  }
  Camera* first = nullptr;
  // Without Graphics there is no list of enabled cameras, so disabled ones are filtered out here.
  for (Camera* c : engine.FindAll<Camera>()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->isMain) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  if (Graphics* g = engine().graphics) g->RegisterCamera(*this);
}

void Camera::OnDisable() {
  if (Graphics* g = engine().graphics) g->UnregisterCamera(*this);
}

}  // namespace kb
