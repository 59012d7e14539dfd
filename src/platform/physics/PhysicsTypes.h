#pragma once
// Value types of the 2D physics service: body types, ray-cast results and the contact
// data handed to collision hooks. World units are metres-like (a tile is 1 unit).

#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Collider;
class Entity;

/// How a body moves. Dynamic: moved by gravity, forces and contacts. Kinematic: moved
/// only by its velocity, pushes dynamic bodies, is not pushed. Static: never moves by
/// itself (it may still be placed by setting its position).
enum class BodyType { Dynamic, Kinematic, Static };

/// Whether a query meets trigger areas as well as solid colliders.
enum class QueryTriggers { Ignore, Include };

/// The result of a ray cast. `hit` is false for a miss; then the other fields are zero.
struct RaycastHit {
  bool hit = false;
  /// Where the ray met the collider; the origin for a ray that starts inside it.
  Vec2 point;
  /// The collider's surface normal at `point`; the reverse of the ray's direction for a
  /// ray that starts inside the collider.
  Vec2 normal;
  /// Distance from the origin to `point` along the ray (0 when it starts inside).
  float distance = 0.0f;
  /// `distance` divided by the ray's length (0..1).
  float fraction = 0.0f;
  /// The collider met; reads as empty once that collider has been removed, so a result
  /// may be kept across frames.
  Ref<Collider> collider;

  explicit operator bool() const { return hit; }
};

/// One point of a solid contact, in world space.
struct ContactPoint {
  Vec2 point;
  /// Distance between the shapes at this point: negative when they overlap.
  float separation = 0.0f;
};

/// A solid contact as one collider sees it, passed to OnCollisionBegin/OnCollisionEnd.
/// The pointers are valid for the duration of the hook call only.
struct Collision {
  /// The collider of the entity receiving the hook.
  Collider* collider = nullptr;
  /// The collider it touches.
  Collider* otherCollider = nullptr;
  /// Up to four world points where the two touch when the contact began (none at the end).
  std::array<ContactPoint, 4> points{};
  int pointCount = 0;
  /// Unit surface normal at the contact, pointing from the other collider toward this
  /// one: (0, 1) for a body landing on flat ground.
  Vec2 normal;
  /// Velocity of this collider's body relative to the other's at the moment the contact
  /// began: (0, -10) for a body landing at 10 units per second on still ground.
  Vec2 relativeVelocity;

  /// The entity of the other collider.
  Entity& otherEntity() const;
};

}  // namespace kb
