#include "platform/graphics/CameraFollow.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraConfiner.h"

namespace kb {

KB_REFLECT(CameraFollow) {
  t.Field("target", &CameraFollow::target);
  t.Field("offset", &CameraFollow::offset);
  t.Field("damping", &CameraFollow::damping);
  t.Field("deadZone", &CameraFollow::deadZone);
  t.Field("confiner", &CameraFollow::confiner);
  t.Field("snapOnStart", &CameraFollow::snapOnStart);
  t.Op("SnapToTarget", &CameraFollow::SnapToTarget);
}

void CameraFollow::OnCreate() {
  center_ = entity().Position();
  random_.Seed(engine().config().seed * 0x9E3779B97F4A7C15ull + Id().index);
  impulses_.reserve(8);
}

void CameraFollow::OnFirstFrame() {
  if (!confiner) confiner = entity().GetComponentInChildren<CameraConfiner>();
  if (snapOnStart) SnapToTarget();
}

Vec2 CameraFollow::Desired() const {
  Entity* t = target.Get();
  return t ? t->RenderPosition(engine().time().physicsAlpha) + offset : center_;
}

Vec2 CameraFollow::Confined(Vec2 center) const {
  CameraConfiner* c = confiner.Get();
  Camera* cam = GetComponent<Camera>();
  if (!c || !cam) return center;
  const Rect view = cam->ViewRect();
  return c->Confine(center, {view.w * 0.5f, view.h * 0.5f});
}

void CameraFollow::SnapToTarget() {
  center_ = Confined(Desired());
  entity().SetPosition(center_);
}

void CameraFollow::AddImpulse(float size, float duration, float frequency) {
  if (impulses_.size() >= 8) impulses_.erase(impulses_.begin());
  impulses_.push_back({size, duration, frequency, 0.0f, random_.Range(0.0f, 6.2831853f), random_.Range(0.0f, 6.2831853f)});
}

void CameraFollow::OnLateFrame() {
  const float dt = engine().time().deltaTime;
  Vec2 goal = Desired();
  // Dead zone: only the part of the target's offset beyond the zone moves the camera.
  const Vec2 half = deadZone * 0.5f;
  auto outside = [](float d, float h) { return d > h ? d - h : (d < -h ? d + h : 0.0f); };
  goal = center_ + Vec2{outside(goal.x - center_.x, half.x), outside(goal.y - center_.y, half.y)};
  // Frame-rate independent easing: the same path at 60, 120 or 144 frames a second.
  auto ease = [dt](float from, float to, float seconds) {
    if (seconds <= 0.0f) return to;
    return from + (to - from) * (1.0f - std::exp(-dt * 4.0f / seconds));
  };
  center_ = {ease(center_.x, goal.x, damping.x), ease(center_.y, goal.y, damping.y)};
  center_ = Confined(center_);
  entity().SetPosition(center_);

  Vec2 shake;
  for (size_t i = 0; i < impulses_.size();) {
    Impulse& im = impulses_[i];
    im.age += dt;
    if (im.age >= im.duration) {
      impulses_.erase(impulses_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const float fade = 1.0f - im.age / im.duration;
    const float w = 6.2831853f * im.frequency * im.age;
    shake += Vec2{std::sin(w + im.phaseX), std::sin(w * 1.3f + im.phaseY)} * (im.size * fade * fade);
    ++i;
  }
  if (Camera* cam = GetComponent<Camera>()) cam->shakeOffset = shake;
}

}  // namespace kb
