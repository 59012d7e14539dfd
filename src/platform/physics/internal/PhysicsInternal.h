#pragma once
// Private to the physics service: the Box2D world and what the components share with it.
// Never included by game code or by public headers.

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

class Collider;
class DistanceJoint;
class PhysicsBody;
class PlatformEffector;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

inline Collider* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

/// Wakes every body touching `body`: Box2D leaves bodies asleep when what they rest on
/// is destroyed, switched off or moved, and they would hang in the air.
inline void WakeTouching(b2Body* body) {
  if (!body) return;
  for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
}

/// Key of an unordered pair of colliders, from their serial numbers.
inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

struct PhysicsWorld::Impl {
  Impl(Engine& e, Vec2 gravity);
  ~Impl();

  Engine& engine;
  b2World world;
  ContactTracker contacts;
  /// A static body at the origin for joints anchored to the world.
  b2Body* ground = nullptr;
  std::vector<PhysicsBody*> bodies;
  std::vector<Collider*> colliders;
  std::vector<DistanceJoint*> joints;
  std::vector<PlatformEffector*> effectors;
  /// Colliders made of closed outlines, checked by queries that start inside them.
  std::vector<Collider*> areaColliders;
  /// Pairs of collider serials that must not meet.
  std::unordered_set<std::uint64_t> ignored;
  std::uint32_t nextSerial = 1;
  mutable std::uint32_t queryStamp = 0;
  /// True inside b2World::Step (nothing may change the world then).
  bool stepping = false;

  void Register(PhysicsBody& b) { bodies.push_back(&b); }
  void Unregister(PhysicsBody& b) { std::erase(bodies, &b); }
  void Register(Collider& c) { colliders.push_back(&c); }
  void Unregister(Collider& c);
  void Register(DistanceJoint& j) { joints.push_back(&j); }
  void Unregister(DistanceJoint& j) { std::erase(joints, &j); }
  /// Makes the pairs of refiltered fixtures now rather than at the end of the next step,
  /// so a layer change or a restored pair meets its partners at the very next step.
  /// (Box2D's contact manager is only handed out const; this is what Step does first.)
  void FindNewPairs() { const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts(); }
  /// Colliders of `layer`-checked queries: whether `c` passes the mask and trigger policy.
  static bool Passes(const Collider& c, const b2Fixture& f, LayerMask mask, QueryTriggers triggers);
  /// The first outline-area collider of the mask that contains `point`, or nullptr.
  Collider* AreaAt(Vec2 point, LayerMask mask, QueryTriggers triggers) const;
};

}  // namespace kb
