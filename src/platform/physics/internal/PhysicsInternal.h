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

/// The PhysicsBody of a Box2D body, or nullptr (a collider's own static body, the ground).
inline PhysicsBody* OwnerOf(const b2Body* body) {
  return reinterpret_cast<PhysicsBody*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}
/// Tells the physics service that Box2D may have woken `body` (see Impl::awake). Every
/// call of the engine that can wake a body says so, through these.
void NoteAwake(b2Body* body);
/// Wakes a body.
void Wake(b2Body* body);
/// Wakes every body touching `body`: Box2D leaves bodies asleep when what they rest on
/// is destroyed, switched off or moved, and they would hang in the air.
void WakeTouching(b2Body* body);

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
  /// A body in the world, in the order bodies came in.
  struct BodySlot {
    PhysicsBody* owner;
    b2Body* body;
  };
  std::vector<BodySlot> bodies;
  /// The bodies that may be awake, by the order they came in: all that are awake and all
  /// whose pose is still to be written back once (see PhysicsBody::wasAwake), maybe a
  /// few asleep. Only these are looked at around a step; a body at rest costs nothing.
  /// Box2D wakes bodies in a step only through contacts and joints of awake ones; the
  /// engine notes every other wake (NoteAwake).
  std::vector<PhysicsBody*> awake;
  bool awakeSorted = true;
  std::vector<Collider*> colliders;
  /// Bodies and colliders whose entity game code moved (or whose fields changed) since
  /// they were last synced; only these are pushed to Box2D before a step.
  std::vector<PhysicsBody*> movedBodies;
  std::vector<Collider*> movedColliders;
  /// Colliders moved while the pre-step sync was past them: they wait for the next step.
  std::vector<Collider*> movedLater;
  /// Serial of the collider being synced before the step (0 when none is).
  std::uint32_t syncingSerial = 0;
  /// Awake bodies with trigger areas, whose motion is swept this step (see TriggerSweep).
  std::vector<PhysicsBody*> sweeping;
  std::vector<DistanceJoint*> joints;
  std::vector<PlatformEffector*> effectors;
  /// Colliders made of closed outlines, checked by queries that start inside them.
  std::vector<Collider*> areaColliders;
  /// Pairs of collider serials that must not meet.
  std::unordered_set<std::uint64_t> ignored;
  std::uint32_t nextSerial = 1;
  std::uint32_t nextBodySerial = 1;
  mutable std::uint32_t queryStamp = 0;
  /// True inside b2World::Step (nothing may change the world then).
  bool stepping = false;

  void Register(PhysicsBody& b);
  void Unregister(PhysicsBody& b);
  void Register(Collider& c) { colliders.push_back(&c); }
  void Unregister(Collider& c);
  /// Lists a body that may be awake (once).
  void ListAwake(PhysicsBody& b);
  /// Puts the awake list in the order bodies came in.
  void SortAwake();
  /// Checks, in debug builds, that every awake body is listed.
  void CheckAwakeList() const;
  /// Queues a body or collider for the next pre-step sync (once).
  void QueueMoved(PhysicsBody& b);
  void QueueMoved(Collider& c);
  /// Before the step: pushes what game code changed to Box2D, in the order the bodies
  /// and colliders came in (the order Box2D's pair finder sees them in matters).
  void SyncMoved();
  /// After the step: lists the bodies Box2D woke through contacts and joints, then
  /// writes the poses of awake bodies back to their entities.
  void SyncAwakeToEntities();
  /// Heap order of the collider queue: the lowest serial on top.
  static bool LaterCollider(const Collider* a, const Collider* b);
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
