/*
 * Registers a one-way surface with the physics world and with the colliders on its entity, and
 * wakes the bodies touching it whenever its rule may have changed. Sleeping bodies would otherwise
 * stay where they are, so enabling, disabling and turning the surface all end in the same wake-up.
 */
#include "platform/physics/PlatformEffector.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace kb {

KB_REFLECT(PlatformEffector) {
  t.Field("rotationalOffset", &PlatformEffector::rotationalOffset);
  t.Field("surfaceArc", &PlatformEffector::surfaceArc);
  t.Op("SetRotationalOffset", &PlatformEffector::SetRotationalOffset);
}

PlatformEffector::~PlatformEffector() = default;

void PlatformEffector::OnCreate() {
  world_ = engine().physics;
  if (world_) world_->impl().effectors.push_back(this);
  appliedOffset_ = rotationalOffset;
  for (Collider* c : entity().GetComponents<Collider>()) c->SetEffector(this);
}

void PlatformEffector::OnEnable() { WakeBodiesOnSurface(); }

void PlatformEffector::OnDisable() { WakeBodiesOnSurface(); }

// Clears the back pointers and the world's list entry, so neither the colliders nor the next step
// can reach a removed effector.
void PlatformEffector::OnRemove() {
  // Every collider, removed ones included (GetComponents would skip those).
  for (const auto& c : entity().components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->effector() == this)
      collider->SetEffector(nullptr);
  if (world_) std::erase(world_->impl().effectors, this);
  world_ = nullptr;
}

void PlatformEffector::SetRotationalOffset(float degrees) {
  rotationalOffset = degrees;
  SyncBeforeStep();
}

Vec2 PlatformEffector::SurfaceUp() const { return Vec2{0.0f, 1.0f}.Rotated(entity().Rotation() + rotationalOffset); }

void PlatformEffector::SyncBeforeStep() {
  // Compares with the last applied value, so a direct write to the field is also noticed before
  // the next step.
  if (rotationalOffset == appliedOffset_) return;
  appliedOffset_ = rotationalOffset;
  WakeBodiesOnSurface();
}

void PlatformEffector::WakeBodiesOnSurface() {
  for (const auto& c : entity().components()) {
    auto* collider = dynamic_cast<Collider*>(c.get());
    if (!collider) continue;
    // One fixture is enough, as a collider's fixtures share a body.
    if (!collider->fixtures().empty()) WakeTouching(collider->fixtures().front()->GetBody());
  }
}

}  // namespace kb
