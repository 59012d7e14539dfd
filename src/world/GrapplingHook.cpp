#include "world/GrapplingHook.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovement.h"

namespace kb {

KB_REFLECT(GrapplingHook) {
  t.Field("line", &GrapplingHook::line);
  t.Field("distance", &GrapplingHook::distance);
  t.Field("mask", &GrapplingHook::mask);
  t.Field("hookSprite", &GrapplingHook::hookSprite);
  t.Field("hookSFX", &GrapplingHook::hookSFX);
  t.Field("swingControl", &GrapplingHook::swingControl);
}

void GrapplingHook::OnFirstFrame() {
  joint = GetComponent<DistanceJoint>();
  if (DistanceJoint* j = joint.Get()) j->SetEnabled(false);
  if (LineRenderer* rope = line.Get()) rope->SetEnabled(false);
  playerCollider = GetComponent<Collider>();
}

Vec2 GrapplingHook::Origin() const {
  const Collider* collider = playerCollider.Get();
  return collider ? collider->BoundsCentre() : entity().Position();
}

bool GrapplingHook::IsHooked() const {
  const DistanceJoint* j = joint.Get();
  return j && j->enabled();
}

void GrapplingHook::OnFrame() {
  const InputSystem* input = engine().input;
  if (!input) return;
  const std::vector<Pointer>& pointers = input->Pointers();

  // Shoot: a pointer that went down in the world, while no other holds the rope. Time
  // standing still (a screen open) shoots nothing.
  if (pointer_ == kNoPointer && engine().timeScale() > 0.0f) {
    for (const Pointer& p : pointers) {
      if (!p.wentDown || (engine().ui && engine().ui->PointerConsumed(p.id))) continue;
      pointer_ = p.id;
      Shoot(p.position);
      break;
    }
  }
  if (pointer_ == kNoPointer) return;

  const Pointer* held = nullptr;
  for (const Pointer& p : pointers)
    if (p.id == pointer_) held = &p;

  // Hold: the rope follows the ninja; the hook stays where it bit.
  if (held && held->held) {
    if (IsHooked() && !hit.collider) {
      Release();  // the surface is gone
    } else {
      if (LineRenderer* rope = line.Get(); rope && rope->PositionCount() > 0) rope->SetPosition(0, Origin());
      if (Entity* hook = currentHook.Get()) hook->SetPosition(hit.point);
    }
  }
  // Release: the pointer lifted (or vanished with a lost focus).
  if (!held || held->wentUp || !held->held) {
    Release();
    pointer_ = kNoPointer;
  }
  if (IsHooked()) KeepSwing();
}

void GrapplingHook::OnPhysicsStep() {
  if (!IsHooked() || !engine().physics) return;
  if (const PhysicsBody* body = GetComponent<PhysicsBody>()) {
    stepStart_ = body->Position();
    stepIndex_ = engine().physics->StepCount();
  }
}

// Running sets the ninja's speed outright each frame, which on a rope would pump the
// swing until the ninja hangs level with the anchor. In the air the swing's own speed
// (what the last step moved it) is kept, and running only leans on it. A display faster
// than the physics draws frames with no step of their own: running has set the speed
// outright again there too, so the swing measured at the last step is leant on once more,
// and the swing is the same at 144 frames a second as at 60.
void GrapplingHook::KeepSwing() {
  PhysicsBody* body = GetComponent<PhysicsBody>();
  const PlayerMovement* movement = GetComponent<PlayerMovement>();
  const float dt = engine().project().fixedTimeStep;
  if (!body || !movement || movement->isOnGround || !engine().physics || dt <= 0.0f) return;
  const std::uint64_t steps = engine().physics->StepCount();
  if (steps == stepIndex_ + 1) {
    swingSpeedX_ = (body->Position().x - stepStart_.x) / dt;
    swingMeasuredAt_ = steps;
    stepIndex_ = 0;
  } else if (swingMeasuredAt_ == 0 || steps != swingMeasuredAt_) {
    return;  // no step on the rope yet, or steps since that were not on it
  }
  const float runX = body->Velocity().x;
  const float control = Clamp(swingControl, 0.0f, 1.0f);
  body->SetVelocity({swingSpeedX_ + (runX - swingSpeedX_) * control, body->Velocity().y});
}

void GrapplingHook::Shoot(Vec2 screenPoint) {
  const Camera* camera = Camera::Main(engine());
  const Vec2 aim = camera ? camera->ScreenToWorld(screenPoint) : screenPoint;
  target = Vec3{aim.x, aim.y, 0.0f};
  const Vec2 origin = Origin();
  Vec2 direction{target.x - origin.x, target.y - origin.y};
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  direction = length > 1e-5f ? Vec2{direction.x / length, direction.y / length} : Vec2{};
  hit = engine().physics ? engine().physics->Raycast(origin, direction, distance, mask) : RaycastHit{};

  Collider* surface = hit.collider.Get();
  const float dx = hit.point.x - origin.x, dy = hit.point.y - origin.y;
  const float reach = std::sqrt(dx * dx + dy * dy);
  if (!hit.hit || !surface || !(reach < kMaxHookDistance)) return;

  swingMeasuredAt_ = 0;  // a new rope swings from its own first step
  if (DistanceJoint* j = joint.Get()) {
    PhysicsBody* body = surface->entity().GetComponent<PhysicsBody>();
    j->SetConnectedBody(body);
    // With a body the anchor is in its space; without one the rope is tied to the world
    // at the hit point itself.
    j->SetConnectedAnchor(body ? hit.point - surface->entity().Position() : hit.point);
    j->SetDistance(reach);
    j->SetEnabled(true);
  }
  if (LineRenderer* rope = line.Get()) {
    rope->SetEnabled(true);
    rope->SetPositionCount(2);
    rope->SetPosition(0, origin);
    rope->SetPosition(1, hit.point);
  }
  if (Entity* old = currentHook.Get()) engine().Remove(*old);
  currentHook = hookSprite ? engine().Instantiate(*hookSprite, hit.point, 0.0f) : nullptr;
  if (AudioSource* audio = GetComponent<AudioSource>(); audio && hookSFX) audio->PlayOneShot(hookSFX);
}

void GrapplingHook::Release() {
  swingMeasuredAt_ = 0;
  if (DistanceJoint* j = joint.Get()) j->SetEnabled(false);
  if (LineRenderer* rope = line.Get()) rope->SetEnabled(false);
  if (Entity* hook = currentHook.Get()) engine().Remove(*hook);
  currentHook = nullptr;
}

// Switched off while hanging (the ninja gone, the scene unloading): let go.
void GrapplingHook::OnDisable() {
  Release();
  pointer_ = kNoPointer;
}

}  // namespace kb
