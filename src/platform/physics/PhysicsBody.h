#pragma once
// A rigid body on its entity. The entity's colliders, and the colliders of descendants
// that have no body of their own, move with it. Every physics step the body takes its
// entity's pose when game code moved the entity, and gives the entity its simulated
// pose afterwards.
//
// Scene data: { "type": "PhysicsBody", "bodyType": "Dynamic", "mass": 1,
//   "gravityScale": 1, "linearDamping": 0, "angularDamping": 0.05,
//   "freezeRotation": true, "bullet": false, "interpolate": true }

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class b2Body;

namespace kb {

class Collider;
class PhysicsWorld;

class PhysicsBody : public Component {
 public:
  // Scene data. Writing a field directly takes effect at the next physics step while the
  // body is awake; a body at rest takes it when it wakes (call WakeUp() after the write).
  // The setters below act at once, and wake the body where the change can move it.
  BodyType bodyType = BodyType::Dynamic;
  /// Mass of a dynamic body (the colliders' shapes only spread it for rotation). Values
  /// of 0 or less act as a tiny positive mass on a dynamic body.
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  /// The body never rotates (characters).
  bool freezeRotation = false;
  /// Continuous collision against moving bodies too, for small fast solid bodies
  /// (bullets). Against static colliders every body is continuous, and the trigger areas
  /// of every moving body are swept along each step, so a fast shuriken meets what it
  /// passes either way.
  bool bullet = false;
  /// The renderer draws the entity between its last two physics poses.
  bool interpolate = true;

 private:
  // What the fields were when last applied. Kept beside them: every step compares the
  // two for every body, resting ones included, and one cache line should do.
  struct Applied {
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1.0f, gravityScale = 1.0f, linearDamping = 0.0f, angularDamping = 0.05f;
    bool freezeRotation = false, bullet = false;
    bool operator==(const Applied&) const = default;
  };
  Applied applied_;

 public:

  ~PhysicsBody() override;

  /// Linear velocity in units per second (zero for a static body or without physics).
  Vec2 Velocity() const;
  /// Sets the linear velocity (ignored by static bodies).
  void SetVelocity(Vec2 velocity);
  /// Angular velocity in degrees per second.
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// An instantaneous change of momentum at the centre of mass (dynamic bodies only):
  /// with mass 1, an impulse of (0, 5) adds 5 units per second upward.
  void AddImpulse(Vec2 impulse);
  /// A force applied during the next physics step only (dynamic bodies only).
  void AddForce(Vec2 force);

  /// The body's world position (where the last step or SetPosition left it).
  Vec2 Position() const;
  /// Moves the body and its entity to a world position at once (a teleport: contacts
  /// are re-evaluated at the next step, the velocity is kept).
  void SetPosition(Vec2 worldPosition);
  /// The body's rotation in degrees.
  float Rotation() const;
  void SetRotation(float degrees);

  BodyType BodyKind() const { return bodyType; }
  /// Changes the body type at once. Becoming static stops the body.
  void SetBodyType(BodyType type);
  float Mass() const { return mass; }
  void SetMass(float newMass);
  float GravityScale() const { return gravityScale; }
  void SetGravityScale(float scale);
  void SetLinearDamping(float damping);
  void SetFreezeRotation(bool freeze);
  void SetBullet(bool on);
  /// True while the body rests and costs nothing to simulate.
  bool IsSleeping() const;
  /// Wakes a resting body.
  void WakeUp();

  /// Whether any collider of this body touches a collider whose entity's layer is in
  /// `mask`, trigger areas included, as of the last physics step.
  bool IsTouchingLayers(LayerMask mask) const;
  /// The colliders attached to this body.
  const std::vector<Collider*>& Colliders() const { return colliders_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;
  void OnTransformChanged() override;

  // ---- engine internals ---------------------------------------------------------------
  /// The Box2D body, created on first use (a collider may need it before this
  /// component's own creation hook). nullptr without a physics service.
  b2Body* EnsureBody();
  b2Body* b2body() const { return body_; }
  void AttachCollider(Collider& c);
  void DetachCollider(Collider& c);
  /// Whether a trigger collider is attached (its motion is swept each step).
  bool HasTriggers() const;
  /// Spreads `mass` over the attached shapes again (after colliders change).
  void ApplyMass();
  /// Whether a field was written directly since it was last applied.
  bool FieldsChanged() const { return !(Current() == applied_); }
  /// Applies fields written directly, and pushes the entity's pose to the body when game
  /// code moved the entity.
  void SyncFromEntity();
  /// The physics service is going away: drop every Box2D handle without touching it.
  void ForgetWorld();
  /// Writes the simulated pose back to the entity.
  void SyncToEntity();
  /// Where a fast trigger body's centre of mass started the step (see TriggerSweep).
  Vec2 sweepFrom;
  float sweepFromAngle = 0.0f;
  /// Order of coming into the world, and whether the body waits for the pre-step sync.
  std::uint32_t syncSerial = 0;
  bool syncQueued = false;
  /// On the physics service's awake list; awake after the last step, or just enabled
  /// (either way its pose is written back after the next step).
  bool awakeListed = false;
  bool wasAwake = true;
  /// Box2D may have woken the body: it goes on the awake list.
  void NoteAwake();

 private:
  void DestroyBody();
  void ApplyChangedFields();
  Applied Current() const {
    return {bodyType, mass, gravityScale, linearDamping, angularDamping, freezeRotation, bullet};
  }
  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider*> colliders_;
  std::uint64_t seenVersion_ = ~0ull;
};

}  // namespace kb
