#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>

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

void NoteAwake(b2Body* body) {
  if (PhysicsBody* owner = OwnerOf(body)) owner->NoteAwake();
}

void Wake(b2Body* body) {
  body->SetAwake(true);
  NoteAwake(body);
}

void WakeTouching(b2Body* body) {
  if (!body) return;
  for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) Wake(ce->other);
}

void PhysicsWorld::Impl::Register(PhysicsBody& b) {
  b.syncSerial = nextBodySerial++;
  bodies.push_back({&b, b.b2body()});
  b.wasAwake = true;  // new bodies are awake, and their entities get a first physics pose
  ListAwake(b);
}

void PhysicsWorld::Impl::Unregister(PhysicsBody& b) {
  std::erase_if(bodies, [&b](const BodySlot& s) { return s.owner == &b; });
  if (b.syncQueued) std::erase(movedBodies, &b);
  b.syncQueued = false;
  if (b.awakeListed) std::erase(awake, &b);
  b.awakeListed = false;
}

void PhysicsWorld::Impl::ListAwake(PhysicsBody& b) {
  if (b.awakeListed) return;
  b.awakeListed = true;
  if (!awake.empty() && awake.back()->syncSerial > b.syncSerial) awakeSorted = false;
  awake.push_back(&b);
}

void PhysicsWorld::Impl::SortAwake() {
  if (awakeSorted) return;
  std::sort(awake.begin(), awake.end(),
            [](const PhysicsBody* a, const PhysicsBody* b) { return a->syncSerial < b->syncSerial; });
  awakeSorted = true;
}

void PhysicsWorld::Impl::CheckAwakeList() const {
#ifndef NDEBUG
  for (const BodySlot& s : bodies)
    assert((s.owner->awakeListed || (!s.body->IsAwake() && !s.owner->wasAwake)) && "an awake body is not listed");
#endif
}

void PhysicsWorld::Impl::Unregister(Collider& c) {
  std::erase(colliders, &c);
  if (c.syncQueued) {
    std::erase(movedLater, &c);
    if (std::erase(movedColliders, &c) > 0 && syncingSerial != 0)
      std::make_heap(movedColliders.begin(), movedColliders.end(), LaterCollider);
  }
  c.syncQueued = false;
}

void PhysicsWorld::Impl::QueueMoved(PhysicsBody& b) {
  if (b.syncQueued) return;
  b.syncQueued = true;
  movedBodies.push_back(&b);
}

void PhysicsWorld::Impl::QueueMoved(Collider& c) {
  if (c.syncQueued) return;
  c.syncQueued = true;
  if (syncingSerial == 0) {
    movedColliders.push_back(&c);
  } else if (c.serial() > syncingSerial) {
    // Moved by a hook of the sync itself: still ahead of it, so synced in this pass.
    movedColliders.push_back(&c);
    std::push_heap(movedColliders.begin(), movedColliders.end(), LaterCollider);
  } else {
    movedLater.push_back(&c);
  }
}

bool PhysicsWorld::Impl::LaterCollider(const Collider* a, const Collider* b) { return a->serial() > b->serial(); }

void PhysicsWorld::Impl::SyncMoved() {
  // Fields written directly are taken by the bodies that may be awake; a body at rest
  // takes them when something wakes it (looking at every resting body each step would
  // cost as much as the rest of the engine's step).
  for (PhysicsBody* b : awake)
    if (b->FieldsChanged()) QueueMoved(*b);
  if (!movedBodies.empty()) {
    std::sort(movedBodies.begin(), movedBodies.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->syncSerial < b->syncSerial; });
    // Syncing a body runs no game code, so the list holds still.
    for (PhysicsBody* b : movedBodies) {
      b->syncQueued = false;
      b->SyncFromEntity();
    }
    movedBodies.clear();
  }
  // A collider's sync may end contacts, and their leave hooks may move other entities:
  // those still ahead are synced in this pass, the others at the next step.
  std::make_heap(movedColliders.begin(), movedColliders.end(), LaterCollider);
  while (!movedColliders.empty()) {
    std::pop_heap(movedColliders.begin(), movedColliders.end(), LaterCollider);
    Collider* c = movedColliders.back();
    movedColliders.pop_back();
    c->syncQueued = false;
    syncingSerial = c->serial();
    c->SyncFromEntity();
  }
  syncingSerial = 0;
  movedColliders.swap(movedLater);
}

namespace {
// Lists `body` when the step woke it.
void ListIfWoken(PhysicsWorld::Impl& im, b2Body* body) {
  if (!body->IsAwake()) return;
  if (PhysicsBody* owner = OwnerOf(body); owner && !owner->awakeListed) im.ListAwake(*owner);
}
}  // namespace

void PhysicsWorld::Impl::SyncAwakeToEntities() {
  // Box2D wakes what touches or is joined to an awake body (islands, time of impact);
  // contacts that begin or end tell the tracker, which lists both bodies. The list
  // grows while it is walked, so whole chains of woken bodies come in.
  for (size_t i = 0; i < awake.size(); ++i) {
    b2Body* body = awake[i]->b2body();
    if (!body->IsAwake()) continue;
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ListIfWoken(*this, ce->other);
    for (b2JointEdge* je = body->GetJointList(); je; je = je->next) ListIfWoken(*this, je->other);
  }
  SortAwake();
  size_t kept = 0;
  for (PhysicsBody* b : awake) {
    const bool now = b->b2body()->IsAwake();
    if (now || b->wasAwake) {
      b->wasAwake = now;
      b->SyncToEntity();
    }
    if (now) awake[kept++] = b;
    else b->awakeListed = false;  // at rest: its pose changes no more
  }
  awake.resize(kept);
  CheckAwakeList();
}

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
  for (const Impl::BodySlot& s : impl_->bodies) s.owner->ForgetWorld();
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
      Wake(f->GetBody());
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
  im.SyncMoved();
  for (DistanceJoint* j : im.joints) j->SyncBeforeStep();
  for (PlatformEffector* e : im.effectors) e->SyncBeforeStep();
  im.CheckAwakeList();
  im.SortAwake();
  SweepStart(im);
  im.contacts.BeginStep();

  im.stepping = true;
  im.world.Step(dt, kVelocityIterations, kPositionIterations);
  im.stepping = false;
  ++stepCount_;

  im.SyncAwakeToEntities();
  SweepFastTriggers(im);
  im.contacts.Deliver();
}

}  // namespace kb
