#pragma once
// Keeps a point of its entity's body at a distance from a point of another body, or
// from a fixed point in the world (a grappling rope, a hanging lamp, a chain).
// Enabling the component creates the link; disabling it lets go.
//
// Scene data: { "type": "DistanceJoint", "connectedBody": "Path/To/Entity",
//   "anchor": [0, 0], "connectedAnchor": [0, 0], "distance": 1,
//   "autoDistance": false, "maxDistanceOnly": false, "enableCollision": false }

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class b2Joint;

namespace kb {

class PhysicsBody;
class PhysicsWorld;

class DistanceJoint : public Component {
 public:
  /// The body at the other end; empty: the world itself, at `connectedAnchor`.
  Ref<PhysicsBody> connectedBody;
  /// The point held, in the own body's local space.
  Vec2 anchor;
  /// The other end: in the connected body's local space, or a world point without one.
  Vec2 connectedAnchor;
  /// The distance kept between the two points (at least 0.005).
  float distance = 1.0f;
  /// Takes the distance between the two points when the link is made.
  bool autoDistance = false;
  /// A rope: the points may come closer, never farther apart than `distance`.
  bool maxDistanceOnly = false;
  /// The two bodies still collide with each other.
  bool enableCollision = false;

  ~DistanceJoint() override;

  // The setters and direct writes to the fields above take effect at the next step.
  void SetConnectedBody(PhysicsBody* body) { connectedBody = body; }
  void SetAnchor(Vec2 a) { anchor = a; }
  void SetConnectedAnchor(Vec2 a) { connectedAnchor = a; }
  void SetDistance(float d) { distance = d; }
  float Distance() const { return distance; }
  /// Whether the link is in the world now (enabled, with a body to hold).
  bool IsLinked() const { return joint_ != nullptr; }
  /// The two ends in world space, as of now.
  Vec2 WorldAnchor() const;
  Vec2 ConnectedWorldAnchor() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

  // ---- engine internals ---------------------------------------------------------------
  /// Before a step: (re)makes the link when its settings changed.
  void SyncBeforeStep();
  /// `body` is about to leave the world. A connected body that goes leaves the rope
  /// fixed where that body's end was.
  void ForgetBody(PhysicsBody& body);
  void ForgetWorld();

 private:
  struct Built {
    ObjectId connected;
    Vec2 anchor, connectedAnchor;
    float distance = 0.0f;
    bool maxDistanceOnly = false, enableCollision = false, autoDistance = false;
    bool operator==(const Built&) const = default;
  };
  Built Wanted() const;
  void Build();
  void Destroy();
  PhysicsBody* OwnBody() const;

  PhysicsWorld* world_ = nullptr;
  b2Joint* joint_ = nullptr;
  Built built_;
  bool reportedNoBody_ = false;
};

}  // namespace kb
