#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/internal/PhysicsInternal.h"
#include "platform/physics/PlatformEffector.h"
#include "platform/physics/TriggerSweep.h"

namespace kb {

namespace {
// Solver iterations per step: enough for stacks of crates and a ninja on a rope.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
}  // namespace

PhysicsWorld::Impl::Impl(Engine& e, Vec2 gravity) : engine(e), world(ToB2(gravity)), contacts(*this) {
  world.SetContactListener(&contacts);
  world.SetContactFilter(&contacts);
  b2BodyDef def;
  def.type = b2_staticBody;
  ground = world.CreateBody(&def);
}

PhysicsWorld::Impl::~Impl() {
  world.SetContactListener(nullptr);
  world.SetContactFilter(nullptr);
}

void PhysicsWorld::Impl::Unregister(Collider& c) { std::erase(colliders, &c); }

bool PhysicsWorld::Impl::Passes(const Collider& c, const b2Fixture& f, LayerMask mask, QueryTriggers triggers) {
  if (f.IsSensor() && triggers == QueryTriggers::Ignore) return false;
  return mask.Contains(c.entity().layer());
}

Collider* PhysicsWorld::Impl::AreaAt(Vec2 point, LayerMask mask, QueryTriggers triggers) const {
  for (Collider* c : areaColliders) {
    if (c->isTrigger && triggers == QueryTriggers::Ignore) continue;
    if (mask.Contains(c->entity().layer()) && c->OutlineAreaContains(point)) return c;
  }
  return nullptr;
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>(engine, engine.project().gravity)) {
  engine_.physics = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the service (an engine torn down in another order) must not
  // touch the Box2D world any more.
  for (Collider* c : std::vector<Collider*>(impl_->colliders)) {
    c->Detach();
    c->ForgetWorld();
  }
  for (PhysicsBody* b : impl_->bodies) b->ForgetWorld();
  for (DistanceJoint* j : impl_->joints) j->ForgetWorld();
  for (PlatformEffector* e : impl_->effectors) e->ForgetWorld();
  if (engine_.physics == this) engine_.physics = nullptr;
}

Vec2 PhysicsWorld::Gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 gravity) { impl_->world.SetGravity(ToB2(gravity)); }

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const std::uint64_t key = PairKey(a.serial(), b.serial());
  const bool changed = ignore ? impl_->ignored.insert(key).second : impl_->ignored.erase(key) > 0;
  if (!changed) return;
  // Box2D filters contacts again at the next step; bodies at rest must look too.
  for (Collider* c : {&a, &b})
    for (b2Fixture* f : c->fixtures()) {
      f->Refilter();
      f->GetBody()->SetAwake(true);
    }
  if (!impl_->stepping) impl_->FindNewPairs();
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
  return impl_->ignored.contains(PairKey(a.serial(), b.serial()));
}

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& im = *impl_;
  if (dt <= 0.0f) return;
  // Game code may have moved entities, reshaped colliders or retuned joints.
  for (PhysicsBody* b : im.bodies) b->SyncFromEntity();
  for (size_t i = 0; i < im.colliders.size(); ++i) im.colliders[i]->SyncFromEntity();
  for (DistanceJoint* j : im.joints) j->SyncBeforeStep();
  for (PlatformEffector* e : im.effectors) e->SyncBeforeStep();
  SweepStart(im);
  im.contacts.BeginStep();

  im.stepping = true;
  im.world.Step(dt, kVelocityIterations, kPositionIterations);
  im.stepping = false;
  ++stepCount_;

  for (PhysicsBody* b : im.bodies) b->SyncToEntity();
  SweepFastTriggers(im);
  im.contacts.Deliver();
}

}  // namespace kb
