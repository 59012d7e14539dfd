#pragma once
// The base of every collider: a shape on the entity, solid or a trigger area, attached
// to the nearest PhysicsBody on the entity or an ancestor; without one, the collider
// gets a static body of its own at the entity's pose. The shape follows the entity's
// scale (a negative horizontal scale mirrors it) and its offset is in the entity's
// local space. The collider's layer is its entity's layer, read live.
//
// Enabling the component (or activating the entity) puts the shape in the world;
// disabling it, deactivating the entity or removing it takes the shape out and ends its
// contacts at once with leave/end hooks on both sides.
//
// Common scene data: "offset": [x, y], "isTrigger": false, "friction": 0.4,
// "bounciness": 0.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

class b2Body;
class b2Fixture;

namespace kb {

class PhysicsBody;
class PhysicsWorld;
class PlatformEffector;
class ShapeBuilder;

class Collider : public Component {
 public:
  /// Centre of the shape in the entity's local space.
  Vec2 offset;
  /// A trigger area reports enter/stay/leave and blocks nothing.
  bool isTrigger = false;
  /// Surface friction (0 slides freely); two touching colliders mix as sqrt(a * b).
  float friction = 0.4f;
  /// Restitution: 0 does not bounce, 1 bounces back at full speed.
  float bounciness = 0.0f;

  ~Collider() override;

  /// The axis-aligned world rectangle around the shape; a zero rectangle at the
  /// entity's position while the collider is out of the world.
  Rect Bounds() const;
  /// The centre of Bounds().
  Vec2 BoundsCentre() const;
  /// Whether this collider touches a collider whose entity's layer is in `mask`,
  /// trigger areas included, as of the last physics step. False while disabled.
  bool IsTouchingLayers(LayerMask mask) const;
  /// Whether this collider touches `other` (either may be a trigger), as of the last step.
  bool IsTouching(const Collider& other) const;
  /// Whether `point` lies inside the shape (edges contain no points).
  bool OverlapPoint(Vec2 point) const;
  /// The body the shape moves with: the nearest PhysicsBody on the entity or an
  /// ancestor, or nullptr for a collider with its own static body.
  PhysicsBody* AttachedBody() const { return home_; }
  /// Whether the shape is in the world now.
  bool IsInWorld() const { return !fixtures_.empty(); }

  /// Sets the trigger flag and rebuilds the shape.
  void SetTrigger(bool trigger);
  /// Sets the offset and rebuilds the shape.
  void SetOffset(Vec2 newOffset);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;
  void OnLayerChanged() override;
  void OnTransformChanged() override;

  // ---- engine internals ---------------------------------------------------------------
  /// Rebuilds the shape (after a change of size or points). Does nothing while disabled.
  void Rebuild();
  /// The physics service is going away: drop every Box2D handle without touching it.
  void ForgetWorld();
  /// Takes the shape out of the world; its contacts end at once with hooks.
  void Detach();
  /// Puts the shape in the world on its current home body.
  void Attach();
  /// Re-homes the collider when the nearest body changed, and rebuilds the shape when
  /// its pose relative to that body or its scale changed.
  void SyncFromEntity();
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  std::uint32_t serial() const { return serial_; }
  PlatformEffector* effector() const { return effector_; }
  void SetEffector(PlatformEffector* e) { effector_ = e; }
  /// Whether a world point lies in an area Box2D sees only as its outline (a one-sided
  /// loop, a tile-map outline); queries use it for rays and points that start inside.
  bool OutlineAreaContains(Vec2 worldPoint) const;
  /// Per-query marker so each collider is reported once.
  mutable std::uint32_t queryStamp = 0;
  /// Number of contact pairs the tracker keeps for this collider.
  int pairCount = 0;
  /// Whether the collider waits for the pre-step sync (its entity moved).
  bool syncQueued = false;

 protected:
  /// Adds the shapes of this collider, in the entity's local space (offset included).
  /// Returns false, after logging why, when the shape data cannot make a shape.
  virtual bool BuildShapes(ShapeBuilder& builder) const = 0;
  /// Colliders whose shapes are closed outlines (Box2D chains have no inside) say here
  /// whether a point of the entity's local space (offset included) is inside them.
  virtual bool HasOutlineArea() const { return false; }
  virtual bool OutlineAreaContainsLocal(Vec2 local) const {
    (void)local;
    return false;
  }
  /// "entity 'Path', BoxCollider" for messages.
  std::string Describe() const;

 private:
  struct Pose {
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    bool operator==(const Pose&) const = default;
  };
  Pose RelativePose() const;
  PhysicsBody* FindHome() const;
  void BuildFixtures();
  void DestroyFixtures();

  PhysicsWorld* world_ = nullptr;
  PhysicsBody* home_ = nullptr;
  b2Body* ownBody_ = nullptr;     // static body of a collider without a PhysicsBody
  b2Body* attachedTo_ = nullptr;  // the body the fixtures are on
  std::vector<b2Fixture*> fixtures_;
  PlatformEffector* effector_ = nullptr;
  Pose pose_;
  std::uint64_t seenVersion_ = ~0ull;
  std::uint32_t serial_ = 0;
  bool attached_ = false;
  bool inAreaList_ = false;
  bool builtTrigger_ = false;  // isTrigger when the fixtures were made
  std::string shapeError_;  // the last problem reported, so it is logged once
};

}  // namespace kb
