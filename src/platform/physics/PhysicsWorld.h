#pragma once
// The 2D physics service: one Box2D world for the active scene, with its bodies,
// colliders and joints coming from PhysicsBody, Collider and DistanceJoint components.
//
// Each physics step (see Component.h for the frame order): entities moved by game code
// since the last step carry their bodies with them; the world steps; bodies write their
// poses back to their entities; then the contact hooks run — trigger enter, trigger
// stay, trigger leave, collision begin, collision end — on the components of both
// entities. Hooks never run inside Box2D, so they may remove entities, instantiate
// templates, change bodies or switch colliders off.
//
// Queries (ray casts, overlaps) may be called at any time, from any hook. They see the
// colliders where the last step left them, plus bodies moved by PhysicsBody::SetPosition.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/LayerMask.h"
#include "platform/physics/PhysicsTypes.h"

namespace kb {

class Engine;
class PhysicsBody;
class DistanceJoint;

class PhysicsWorld : public EngineService {
 public:
  /// Creates the world with the project's gravity and registers itself as
  /// `engine.physics`.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  Engine& engine() const { return engine_; }

  // ---- queries ----------------------------------------------------------------------
  /// The first collider met by a ray from `origin` along `direction` (normalised here),
  /// at most `distance` long, among the colliders whose entity's layer is in `mask`.
  /// Colliders of other layers neither block the ray nor count. A ray that starts inside
  /// a collider of the mask hits it at distance 0. A zero direction or a zero distance
  /// can only hit that way. Non-finite input misses.
  RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                     QueryTriggers triggers = QueryTriggers::Ignore) const;
  /// Fills `out` (cleared first) with every collider of the mask that overlaps the
  /// circle, each collider once, in the order the world's tree returns them. Allocates
  /// nothing when `out` has the capacity. Returns the number found.
  int OverlapCircle(Vec2 centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                    QueryTriggers triggers = QueryTriggers::Ignore) const;
  /// The first collider of the mask that contains `point`, or nullptr.
  Collider* OverlapPoint(Vec2 point, LayerMask mask, QueryTriggers triggers = QueryTriggers::Ignore) const;

  // ---- collision rules --------------------------------------------------------------
  /// Stops (ignore = true) or restores (false) collisions and trigger contacts between
  /// two colliders. A plain on/off switch per pair: the last call wins. Contacts in
  /// progress end at the next step (with their end/leave hooks); restored pairs meet
  /// again at the next step. The setting is forgotten when either collider is removed.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  /// Whether IgnoreCollision(a, b, true) is in force.
  bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

  /// The world's gravity (the project's "gravity" unless changed).
  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);

  /// Number of physics steps taken so far (diagnostics, tests).
  std::uint64_t StepCount() const { return stepCount_; }

  // ---- EngineService ----------------------------------------------------------------
  void PhysicsStep(float dt) override;

  /// The engine's internals (PhysicsBody, Collider, DistanceJoint and the contact
  /// tracker share them); not for game code.
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  std::uint64_t stepCount_ = 0;
};

}  // namespace kb
