#include "platform/physics/internal/ContactTracker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/internal/PhysicsInternal.h"
#include "platform/physics/PlatformEffector.h"

namespace kb {

namespace {
// A body rising into a one-way surface faster than this (units per second, along the
// surface's up direction) passes through even if the contact normal looks like landing.
constexpr float kOneWayRiseTolerance = 0.25f;
// Slack on the surface arc's edge so a box side at exactly 90 degrees still holds.
constexpr float kArcSlack = 1e-3f;
}  // namespace

Entity& Collision::otherEntity() const { return otherCollider->entity(); }

// ---- pair table ---------------------------------------------------------------------

ContactTracker::Pair* ContactTracker::Find(std::uint64_t key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &pairs_[it->second];
}

const ContactTracker::Pair* ContactTracker::Find(std::uint64_t key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &pairs_[it->second];
}

ContactTracker::Pair& ContactTracker::FindOrCreate(Collider& a, Collider& b, bool trigger) {
  const std::uint64_t key = PairKey(a.serial(), b.serial());
  if (Pair* p = Find(key)) return *p;
  Pair p;
  p.key = key;
  p.serial = nextPairSerial_++;
  p.a = a.serial() < b.serial() ? &a : &b;
  p.b = a.serial() < b.serial() ? &b : &a;
  p.trigger = trigger;
  ++a.pairCount;
  ++b.pairCount;
  const auto slot = static_cast<std::uint32_t>(pairs_.size());
  if (trigger) {
    p.triggerAt = static_cast<std::uint32_t>(triggerSlots_.size());
    triggerSlots_.push_back(slot);
  }
  index_.emplace(key, slot);
  pairs_.push_back(p);
  return pairs_.back();
}

void ContactTracker::Erase(std::uint64_t key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  const std::uint32_t i = it->second;
  index_.erase(it);
  --pairs_[i].a->pairCount;
  --pairs_[i].b->pairCount;
  if (pairs_[i].trigger) {
    const std::uint32_t at = pairs_[i].triggerAt;
    triggerSlots_[at] = triggerSlots_.back();
    pairs_[triggerSlots_[at]].triggerAt = at;
    triggerSlots_.pop_back();
  }
  if (i + 1 != pairs_.size()) {
    pairs_[i] = pairs_.back();
    index_[pairs_[i].key] = i;
    if (pairs_[i].trigger) triggerSlots_[pairs_[i].triggerAt] = i;
  }
  pairs_.pop_back();
}

void ContactTracker::MarkDirty(Pair& p) {
  if (p.dirty) return;
  p.dirty = true;
  dirty_.push_back(p.key);
}

void ContactTracker::Capture(b2Contact* contact, Pair& p) {
  Data d;
  const b2Fixture* fa = contact->GetFixtureA();
  const b2Fixture* fb = contact->GetFixtureB();
  const bool swapped = ColliderOf(fa) != p.a;
  const b2Body* bodyA = (swapped ? fb : fa)->GetBody();
  const b2Body* bodyB = (swapped ? fa : fb)->GetBody();
  const int n = contact->GetManifold()->pointCount;
  if (n > 0) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    d.normal = swapped ? -FromB2(wm.normal) : FromB2(wm.normal);
    b2Vec2 sum(0.0f, 0.0f);
    for (int i = 0; i < n && i < 4; ++i) {
      d.points[static_cast<size_t>(i)] = {FromB2(wm.points[i]), wm.separations[i]};
      sum += wm.points[i];
    }
    d.pointCount = n < 4 ? n : 4;
    const b2Vec2 at = (1.0f / static_cast<float>(n)) * sum;
    d.relativeVelocity =
        FromB2(bodyB->GetLinearVelocityFromWorldPoint(at) - bodyA->GetLinearVelocityFromWorldPoint(at));
  } else {
    d.relativeVelocity = FromB2(bodyB->GetLinearVelocity() - bodyA->GetLinearVelocity());
  }
  p.data = d;
}

void ContactTracker::Count(b2Contact* contact, Collider& a, Collider& b, bool trigger, int delta) {
  if (delta > 0) {
    Pair& p = FindOrCreate(a, b, trigger);
    if (p.touching == 0) Capture(contact, p);
    ++p.touching;
    MarkDirty(p);
  } else {
    Pair* p = Find(PairKey(a.serial(), b.serial()));
    if (!p) return;  // ended already (the collider left the world)
    if (p->touching > 0) --p->touching;
    MarkDirty(*p);
  }
}

bool ContactTracker::IsTouching(const Collider& a, const Collider& b) const {
  const Pair* p = Find(PairKey(a.serial(), b.serial()));
  return p && (p->touching > 0 || p->swept);
}

// ---- Box2D callbacks ------------------------------------------------------------------

bool ContactTracker::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
  const Collider* a = ColliderOf(fixtureA);
  const Collider* b = ColliderOf(fixtureB);
  if (!a || !b) return true;
  if (!impl_.engine.project().LayersCollide(a->entity().layer(), b->entity().layer())) return false;
  if (!impl_.ignored.empty() && impl_.ignored.contains(PairKey(a->serial(), b->serial()))) return false;
  return true;
}

// A contact that begins or ends may wake both bodies (Box2D does when a touching
// contact is destroyed, however far apart the bodies are by then).
void ContactTracker::NoteBothAwake(b2Contact* contact) {
  NoteAwake(contact->GetFixtureA()->GetBody());
  NoteAwake(contact->GetFixtureB()->GetBody());
}

void ContactTracker::BeginContact(b2Contact* contact) {
  NoteBothAwake(contact);
  Collider* a = ColliderOf(contact->GetFixtureA());
  Collider* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  if (!trigger && (a->effector() || b->effector())) {
    // Counted once its first solve decides whether the surface holds the body.
    effectorContacts_[contact] = EffectorContact{};
    return;
  }
  Count(contact, *a, *b, trigger, +1);
}

void ContactTracker::EndContact(b2Contact* contact) {
  NoteBothAwake(contact);
  Collider* a = ColliderOf(contact->GetFixtureA());
  Collider* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  if (auto it = effectorContacts_.find(contact); it != effectorContacts_.end()) {
    const bool counted = it->second.counted;
    effectorContacts_.erase(it);
    if (!counted) return;
  }
  Count(contact, *a, *b, trigger, -1);
}

void ContactTracker::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  Collider* a = ColliderOf(contact->GetFixtureA());
  Collider* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  PlatformEffector* effector = a->effector() ? a->effector() : b->effector();
  auto it = effectorContacts_.find(contact);
  if (!effector || !effector->IsActiveAndEnabled()) {
    // No one-way surface (any more): an ordinary contact.
    if (it != effectorContacts_.end() && !it->second.counted) {
      it->second.counted = true;
      Count(contact, *a, *b, false, +1);
    }
    return;
  }
  if (it == effectorContacts_.end())  // began before the surface became one-way
    it = effectorContacts_.emplace(contact, EffectorContact{true, false, false}).first;
  EffectorContact& state = it->second;

  const bool platformIsA = a->effector() == effector;
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  // Normal from the platform toward the other body.
  const Vec2 normal = platformIsA ? FromB2(wm.normal) : -FromB2(wm.normal);
  const Vec2 up = effector->SurfaceUp();
  const float halfArc = 0.5f * Clamp(effector->surfaceArc, 0.0f, 360.0f) * kDegToRad;
  const bool inArc = Vec2::Dot(normal, up) >= std::cos(halfArc) - kArcSlack;

  if (!state.decided) {
    state.decided = true;
    const b2Body* platformBody = (platformIsA ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
    const b2Body* otherBody = (platformIsA ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
    const b2Vec2 at = contact->GetManifold()->pointCount > 0 ? wm.points[0] : otherBody->GetWorldCenter();
    const Vec2 rel = FromB2(otherBody->GetLinearVelocityFromWorldPoint(at) -
                            platformBody->GetLinearVelocityFromWorldPoint(at));
    state.passing = !inArc || Vec2::Dot(rel, up) > kOneWayRiseTolerance;
  } else if (!state.passing && !inArc) {
    state.passing = true;  // the surface turned away (rotational offset changed)
  }

  if (state.passing) {
    contact->SetEnabled(false);
    if (state.counted) {
      state.counted = false;
      Count(contact, *a, *b, false, -1);
    }
  } else if (!state.counted) {
    state.counted = true;
    Count(contact, *a, *b, false, +1);
  }
}

// ---- after the step -------------------------------------------------------------------

void ContactTracker::BeginStep() {
  for (std::uint64_t key : swept_) {
    if (Pair* p = Find(key)) {
      p->swept = false;
      MarkDirty(*p);
    }
  }
  swept_.clear();
}

void ContactTracker::MarkSwept(Collider& a, Collider& b) {
  Pair& p = FindOrCreate(a, b, true);
  if (p.swept) return;
  p.swept = true;
  p.data = Data{};
  swept_.push_back(p.key);
  MarkDirty(p);
}

void ContactTracker::Deliver() {
  events_.clear();
  for (size_t i = 0; i < dirty_.size(); ++i) {
    const std::uint64_t key = dirty_[i];
    Pair* p = Find(key);
    if (!p) continue;
    p->dirty = false;
    const bool present = p->touching > 0 || p->swept;
    if (present) {
      if (!p->reported && !p->pendingEnter) {
        p->pendingEnter = true;
        events_.push_back(
            {p->trigger ? Kind::TriggerEnter : Kind::CollisionBegin, key, p->serial, p->a, p->b, p->data});
      }
    } else {
      if (p->reported)
        events_.push_back(
            {p->trigger ? Kind::TriggerLeave : Kind::CollisionEnd, key, p->serial, p->a, p->b, p->data});
      Erase(key);
    }
  }
  dirty_.clear();
  // Stay hooks in the order of the pair table, as if it were walked whole.
  staying_.assign(triggerSlots_.begin(), triggerSlots_.end());
  std::sort(staying_.begin(), staying_.end());
  for (std::uint32_t slot : staying_) {
    const Pair& p = pairs_[slot];
    if ((p.touching > 0 || p.swept) && (p.reported || p.pendingEnter))
      events_.push_back({Kind::TriggerStay, p.key, p.serial, p.a, p.b, p.data});
  }

  // Hooks may add events of their own (a collider switched off ends its pairs at once),
  // but never to this list, so indices stay valid.
  static constexpr Kind kOrder[] = {Kind::TriggerEnter, Kind::TriggerStay, Kind::TriggerLeave,
                                    Kind::CollisionBegin, Kind::CollisionEnd};
  const size_t count = events_.size();
  for (Kind kind : kOrder)
    for (size_t i = 0; i < count; ++i)
      if (events_[i].kind == kind) DeliverEvent(events_[i]);
  events_.clear();
}

void ContactTracker::DeliverEvent(const Event& e) {
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  if (!a || !b) return;
  switch (e.kind) {
    case Kind::TriggerEnter:
    case Kind::CollisionBegin: {
      Pair* p = Find(e.key);
      if (!p || p->serial != e.serial || !p->pendingEnter) return;
      p->pendingEnter = false;
      // Something removed this step starts nothing new; it gets no leave either.
      if (a->entity().IsRemoved() || b->entity().IsRemoved()) return;
      p->reported = true;
      break;
    }
    case Kind::TriggerStay: {
      const Pair* p = Find(e.key);
      if (!p || p->serial != e.serial || !p->reported || (p->touching == 0 && !p->swept)) return;
      if (a->entity().IsRemoved() || b->entity().IsRemoved()) return;
      break;
    }
    case Kind::TriggerLeave:
    case Kind::CollisionEnd:
      break;
  }
  Dispatch(e.kind, *a, *b, e.data);
}

void ContactTracker::Dispatch(Kind kind, Collider& a, Collider& b, const Data& data) {
  // The Refs keep both alive for the whole step: removals wait for the end of the frame.
  Ref<Collider> ra(&a), rb(&b);
  DispatchSide(kind, a, b, data, true);
  if (ra && rb) DispatchSide(kind, b, a, data, false);
}

void ContactTracker::DispatchSide(Kind kind, Collider& self, Collider& other, const Data& data, bool selfIsA) {
  std::uint32_t bit = 0;
  switch (kind) {
    case Kind::TriggerEnter: bit = kHookTriggerEnter; break;
    case Kind::TriggerStay: bit = kHookTriggerStay; break;
    case Kind::TriggerLeave: bit = kHookTriggerLeave; break;
    case Kind::CollisionBegin: bit = kHookCollisionBegin; break;
    case Kind::CollisionEnd: bit = kHookCollisionEnd; break;
  }
  Collision collision;
  if (kind == Kind::CollisionBegin || kind == Kind::CollisionEnd) {
    collision.collider = &self;
    collision.otherCollider = &other;
    // data.normal points from a toward b; the hook's normal points from other to self.
    collision.normal = selfIsA ? -data.normal : data.normal;
    collision.relativeVelocity = selfIsA ? -data.relativeVelocity : data.relativeVelocity;
    if (kind == Kind::CollisionBegin) {
      collision.points = data.points;
      collision.pointCount = data.pointCount;
    }
  }
  // The collider's own entity, then the entity of the body it moves with.
  Entity* targets[2] = {&self.entity(), nullptr};
  if (PhysicsBody* body = self.AttachedBody(); body && &body->entity() != &self.entity())
    targets[1] = &body->entity();
  // A hook may load a scene at once: stop as soon as anything involved is gone.
  const Ref<Collider> otherRef(&other);
  const Ref<Entity> bodyEntity(targets[1]);
  for (Entity* target : targets) {
    if (!target || (target == targets[1] && !bodyEntity)) continue;
    const Ref<Entity> targetRef(target);
    // Index loop: a hook may add components to the entity.
    for (size_t i = 0; targetRef && i < target->components().size(); ++i) {
      Component* c = target->components()[i].get();
      // A component hears of contacts only after its first frame.
      if (!(c->Hooks() & bit) || !c->IsActiveAndEnabled() || !c->HasStarted()) continue;
      if (!otherRef) return;
      switch (kind) {
        case Kind::TriggerEnter: c->OnTriggerEnter(other); break;
        case Kind::TriggerStay: c->OnTriggerStay(other); break;
        case Kind::TriggerLeave: c->OnTriggerLeave(other); break;
        case Kind::CollisionBegin: c->OnCollisionBegin(collision); break;
        case Kind::CollisionEnd: c->OnCollisionEnd(collision); break;
      }
    }
  }
}

void ContactTracker::EndAllFor(Collider& c) {
  if (c.pairCount == 0) return;
  // A leave hook may switch off another collider and come back here: each call works
  // on its own tail of the shared buffer, so nothing is allocated once it has grown.
  const size_t start = ending_.size();
  for (size_t i = 0; i < pairs_.size();) {
    Pair& p = pairs_[i];
    if (p.a != &c && p.b != &c) {
      ++i;
      continue;
    }
    if (p.reported)
      ending_.push_back({p.trigger ? Kind::TriggerLeave : Kind::CollisionEnd, p.key, p.serial, p.a, p.b, p.data});
    Erase(p.key);  // moves the last pair into slot i
  }
  const size_t end = ending_.size();
  for (Kind kind : {Kind::TriggerLeave, Kind::CollisionEnd})
    for (size_t i = start; i < end; ++i)
      if (ending_[i].kind == kind) {
        const Event e = ending_[i];  // the buffer may grow during the hooks
        DeliverEvent(e);
      }
  ending_.resize(start);
}

}  // namespace kb
