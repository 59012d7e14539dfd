#include "platform/graphics/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraConfiner.h"
#include "platform/physics/PhysicsBody.h"

namespace kb {

KB_REFLECT(CameraFollow) {
  t.Field("target", &CameraFollow::target);
  t.Field("offset", &CameraFollow::offset);
  t.Field("damping", &CameraFollow::damping);
  t.Field("deadZone", &CameraFollow::deadZone);
  t.Field("confiner", &CameraFollow::confiner);
  t.Field("lookAhead", &CameraFollow::lookAhead);
  t.Field("lookAheadDamping", &CameraFollow::lookAheadDamping);
  t.Field("verticalBand", &CameraFollow::verticalBand);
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

Vec2 CameraFollow::TargetVelocity(Vec2 position, float dt) {
  Vec2 v;
  Entity* t = target.Get();
  if (PhysicsBody* body = t ? t->GetComponent<PhysicsBody>() : nullptr) v = body->Velocity();
  else if (haveLast_ && dt > 0.0f) v = (position - lastTarget_) * (1.0f / dt);
  lastTarget_ = position;
  haveLast_ = true;
  return v;
}

void CameraFollow::SnapToTarget() {
  // At the target at once, the lead and the rest height included: the first frame after
  // a load or a respawn shows the view where it will stay.
  const Vec2 d = Desired();
  restY_ = d.y;
  restTime_ = 0.0f;
  haveLast_ = false;
  Entity* t = target.Get();
  const PhysicsBody* body = t ? t->GetComponent<PhysicsBody>() : nullptr;
  const float vx = body ? body->Velocity().x : 0.0f;
  lead_ = std::abs(vx) > 0.5f ? (vx > 0.0f ? lookAhead : -lookAhead) : lead_;
  center_ = Confined(d + Vec2{lead_, 0.0f});
  entity().SetPosition(center_);
}

void CameraFollow::AddImpulse(float size, float duration, float frequency) {
  if (impulses_.size() >= 8) impulses_.erase(impulses_.begin());
  impulses_.push_back({size, duration, frequency, 0.0f, random_.Range(0.0f, 6.2831853f), random_.Range(0.0f, 6.2831853f)});
}

void CameraFollow::OnLateFrame() {
  const float dt = engine().time().deltaTime;
  Vec2 goal = Desired();
  const Vec2 v = TargetVelocity(goal, dt);
  auto ease = [dt](float from, float to, float seconds) {
    if (seconds <= 0.0f) return to;
    return from + (to - from) * (1.0f - std::exp(-dt * 4.0f / seconds));
  };
  if (lookAhead != 0.0f) {
    // Lead where the target runs; keep the last lead while it stands.
    if (std::abs(v.x) > 0.5f) lead_ = ease(lead_, v.x > 0.0f ? lookAhead : -lookAhead, lookAheadDamping);
    goal.x += lead_;
  }
  if (verticalBand > 0.0f) {
    // Still vertically for a moment (standing, landed): that height is the new rest.
    restTime_ = std::abs(v.y) < 0.05f ? restTime_ + dt : 0.0f;
    const float half = verticalBand * 0.5f;
    if (restTime_ >= 0.05f) restY_ = goal.y;
    else if (goal.y > restY_ + half) restY_ = goal.y - half;  // climbing out of the band
    else if (goal.y < restY_ - half) restY_ = goal.y + half;  // falling out of it
    goal.y = restY_;
  }
  // Dead zone: only the part of the target's offset beyond the zone moves the camera.
  const Vec2 half = deadZone * 0.5f;
  auto outside = [](float d, float h) { return d > h ? d - h : (d < -h ? d + h : 0.0f); };
  goal = center_ + Vec2{outside(goal.x - center_.x, half.x), outside(goal.y - center_.y, half.y)};
  // Frame-rate independent easing (ease above): the same path at 60, 120 or 144 frames a second.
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
