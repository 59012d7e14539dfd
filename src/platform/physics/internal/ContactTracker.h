#pragma once
// Private to the physics service. Box2D reports contacts to this listener in the middle
// of a step; it only counts them per pair of colliders (a collider may own several
// Box2D fixtures, an edge chain many child edges) and decides one-way platform contacts.
// After the step, Deliver() turns the changes into hooks, in a stable order, outside
// Box2D. A collider leaving the world ends its pairs at once through EndAllFor().

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

class Collider;

class ContactTracker : public b2ContactListener, public b2ContactFilter {
 public:
  explicit ContactTracker(PhysicsWorld::Impl& impl) : impl_(impl) {}

  // ---- Box2D callbacks (inside the step: they change nothing but our tables) ----------
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

  /// Before the step: trigger contacts found by the last sweep (see MarkSwept) end now
  /// unless the shapes really overlap.
  void BeginStep();
  /// After the step: a fast trigger body swept through `b` (or `b` through it) during
  /// the step without the two overlapping at its end. They get enter (and stay) now and
  /// leave at the next step.
  void MarkSwept(Collider& a, Collider& b);
  /// Whether the pair is touching now (used by the sweep to skip known contacts).
  bool IsTouching(const Collider& a, const Collider& b) const;
  /// After the step: delivers trigger enter, stay and leave, then collision begin and
  /// end hooks, to the live components of both entities.
  void Deliver();
  /// The collider left the world (disabled, deactivated, removed, reshaped): ends every
  /// pair of it whose enter/begin was delivered, with leave/end hooks now; forgets the
  /// others. Not inside a Box2D callback.
  void EndAllFor(Collider& c);
  /// Number of pairs tracked (tests, diagnostics).
  size_t PairCount() const { return pairs_.size(); }

 private:
  struct Data {
    Vec2 normal;  // from pair.a toward pair.b
    std::array<ContactPoint, 4> points{};
    int pointCount = 0;
    Vec2 relativeVelocity;  // velocity of b relative to a
  };
  struct Pair {
    std::uint64_t key = 0;
    std::uint64_t serial = 0;
    Collider* a = nullptr;  // the lower collider serial
    Collider* b = nullptr;
    int touching = 0;       // touching Box2D contacts that count
    bool trigger = false;
    bool reported = false;  // enter/begin delivered
    bool pendingEnter = false;
    bool swept = false;
    bool dirty = false;
    std::uint32_t triggerAt = 0;  // index in triggerSlots_ of a trigger pair
    Data data;
  };
  enum class Kind { TriggerEnter, TriggerStay, TriggerLeave, CollisionBegin, CollisionEnd };
  struct Event {
    Kind kind;
    std::uint64_t key = 0;
    std::uint64_t serial = 0;
    Ref<Collider> a, b;
    Data data;
  };
  struct EffectorContact {
    bool counted = false;  // counts as touching in its pair
    bool decided = false;  // held or passing was decided at its first solve
    bool passing = false;  // the body passes through the one-way surface
  };

  void NoteBothAwake(b2Contact* contact);
  Pair* Find(std::uint64_t key);
  const Pair* Find(std::uint64_t key) const;
  Pair& FindOrCreate(Collider& a, Collider& b, bool trigger);
  void Erase(std::uint64_t key);
  void MarkDirty(Pair& p);
  void Count(b2Contact* contact, Collider& a, Collider& b, bool trigger, int delta);
  void Capture(b2Contact* contact, Pair& p);
  void DeliverEvent(const Event& e);
  void Dispatch(Kind kind, Collider& a, Collider& b, const Data& data);
  void DispatchSide(Kind kind, Collider& self, Collider& other, const Data& data, bool selfIsA);

  PhysicsWorld::Impl& impl_;
  std::vector<Pair> pairs_;
  // Where the trigger pairs are in pairs_, so the stay hooks do not walk the resting
  // contacts (a floor of sleeping crates keeps thousands).
  std::vector<std::uint32_t> triggerSlots_;
  std::vector<std::uint32_t> staying_;  // Deliver's scratch
  // The maps' nodes come from a pool that keeps what ended contacts gave back, so
  // contacts that begin and end in play (a patrol over tile seams) allocate nothing.
  std::pmr::unsynchronized_pool_resource nodes_;
  std::pmr::unordered_map<std::uint64_t, std::uint32_t> index_{&nodes_};
  std::vector<std::uint64_t> dirty_;
  std::vector<std::uint64_t> swept_;
  std::vector<Event> events_;
  std::vector<Event> ending_;  // EndAllFor's scratch, shared by nested calls
  std::pmr::unordered_map<b2Contact*, EffectorContact> effectorContacts_{&nodes_};
  std::uint64_t nextPairSerial_ = 1;
};

}  // namespace kb
