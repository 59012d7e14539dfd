// Ray casts and overlap queries of PhysicsWorld.

#include <cmath>
#include <limits>

#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/internal/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

namespace {

// Rays longer than this are cut to it (keeps Box2D's arithmetic finite).
constexpr float kMaxRayLength = 1.0e5f;
constexpr float kPointSlop = 1.0e-4f;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The first collider of the mask whose shape contains `point`.
struct PointQuery : b2QueryCallback {
  b2Vec2 point;
  LayerMask mask;
  QueryTriggers triggers;
  Collider* found = nullptr;
  bool ReportFixture(b2Fixture* f) override {
    Collider* c = ColliderOf(f);
    if (!c || !PhysicsWorld::Impl::Passes(*c, *f, mask, triggers)) return true;
    if (!f->TestPoint(point)) return true;
    found = c;
    return false;
  }
};

Collider* FindAtPoint(const PhysicsWorld::Impl& impl, b2Vec2 p, LayerMask mask, QueryTriggers triggers) {
  const b2World& world = impl.world;
  PointQuery q;
  q.point = p;
  q.mask = mask;
  q.triggers = triggers;
  b2AABB box;
  box.lowerBound = p - b2Vec2(kPointSlop, kPointSlop);
  box.upperBound = p + b2Vec2(kPointSlop, kPointSlop);
  world.QueryAABB(&q, box);
  return q.found ? q.found : impl.AreaAt(FromB2(p), mask, triggers);
}

// One walk of the broad-phase tree along the ray: the nearest surface crossed, or, as
// soon as the ray turns out to start inside a shape of the mask, that shape (Box2D's own
// ray cast reports only surfaces a ray crosses from outside).
struct RayQuery {
  const b2BroadPhase* broadPhase;
  LayerMask mask;
  QueryTriggers triggers;
  b2Vec2 origin;
  Collider* best = nullptr;
  bool inside = false;
  b2Vec2 point, normal;
  float fraction = 1.0f;
  float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
    b2Fixture* f = proxy->fixture;
    Collider* c = ColliderOf(f);
    if (!c || !PhysicsWorld::Impl::Passes(*c, *f, mask, triggers)) return input.maxFraction;
    b2RayCastOutput out;
    if (f->RayCast(&out, input, proxy->childIndex)) {
      best = c;
      point = input.p1 + out.fraction * (input.p2 - input.p1);
      normal = out.normal;
      fraction = out.fraction;
      return out.fraction;  // keep looking for a nearer one
    }
    const b2AABB& box = broadPhase->GetFatAABB(proxyId);
    if (box.lowerBound.x <= origin.x && origin.x <= box.upperBound.x && box.lowerBound.y <= origin.y &&
        origin.y <= box.upperBound.y && f->TestPoint(origin)) {
      best = c;
      inside = true;
      return 0.0f;  // nothing can be nearer: stop
    }
    return input.maxFraction;
  }
};

}  // namespace

RaycastHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                                 QueryTriggers triggers) const {
  RaycastHit result;
  if (!Finite(origin) || !Finite(direction) || std::isnan(distance)) return result;
  const Vec2 dir = direction.Normalized();
  const float length = Clamp(distance, 0.0f, kMaxRayLength);
  const b2Vec2 from = ToB2(origin), to = ToB2(origin + dir * length);
  // A ray too short to leave its start in float steps (a tiny distance, or a short one far
  // from the origin) is no ray either: the broad phase must not walk one of zero length.
  if (dir.LengthSquared() == 0.0f || length <= 0.0f || (to - from).LengthSquared() <= 0.0f) {
    // No ray to walk: only a shape it starts in can be hit.
    if (Collider* c = FindAtPoint(*impl_, ToB2(origin), mask, triggers)) {
      result.hit = true;
      result.point = origin;
      result.normal = -dir;
      result.collider = c;
    }
    return result;
  }
  RayQuery q;
  q.broadPhase = &impl_->world.GetContactManager().m_broadPhase;
  q.mask = mask;
  q.triggers = triggers;
  q.origin = from;
  b2RayCastInput input;
  input.p1 = from;
  input.p2 = to;
  input.maxFraction = 1.0f;
  q.broadPhase->RayCast(&q, input);
  if (!q.inside)
    if (Collider* area = impl_->AreaAt(origin, mask, triggers)) {  // inside an outline
      q.best = area;
      q.inside = true;
    }
  if (!q.best) return result;
  result.hit = true;
  result.collider = q.best;
  if (q.inside) {
    // A sight ray from inside a wall sees the wall, not what lies behind it.
    result.point = origin;
    result.normal = -dir;
    return result;
  }
  result.point = FromB2(q.point);
  result.normal = FromB2(q.normal);
  result.fraction = q.fraction;
  result.distance = q.fraction * length;
  return result;
}

int PhysicsWorld::OverlapCircle(Vec2 centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                                QueryTriggers triggers) const {
  out.clear();
  if (!Finite(centre) || !std::isfinite(radius) || radius < 0.0f) return 0;
  struct Query : b2QueryCallback {
    b2CircleShape circle;
    b2Transform xf;
    LayerMask mask;
    QueryTriggers triggers;
    std::uint32_t stamp;
    std::vector<Collider*>* out;
    bool ReportFixture(b2Fixture* f) override {
      Collider* c = ColliderOf(f);
      if (!c || c->queryStamp == stamp || !PhysicsWorld::Impl::Passes(*c, *f, mask, triggers)) return true;
      const b2Shape* shape = f->GetShape();
      for (int child = 0; child < shape->GetChildCount(); ++child) {
        if (b2TestOverlap(&circle, 0, shape, child, xf, f->GetBody()->GetTransform())) {
          c->queryStamp = stamp;
          out->push_back(c);
          break;
        }
      }
      return true;
    }
  } q;
  q.circle.m_p.SetZero();
  q.circle.m_radius = radius;
  q.xf.Set(ToB2(centre), 0.0f);
  q.mask = mask;
  q.triggers = triggers;
  q.stamp = ++impl_->queryStamp;
  if (q.stamp == 0) q.stamp = ++impl_->queryStamp;  // 0 marks "never seen"
  q.out = &out;
  b2AABB box;
  box.lowerBound = ToB2(centre) - b2Vec2(radius, radius);
  box.upperBound = ToB2(centre) + b2Vec2(radius, radius);
  impl_->world.QueryAABB(&q, box);
  // A circle wholly inside an outline (tile-map ground) meets none of its edges.
  for (Collider* c : impl_->areaColliders) {
    if (c->queryStamp == q.stamp || (c->isTrigger && triggers == QueryTriggers::Ignore)) continue;
    if (mask.Contains(c->entity().layer()) && c->OutlineAreaContains(centre)) {
      c->queryStamp = q.stamp;
      out.push_back(c);
    }
  }
  return static_cast<int>(out.size());
}

Collider* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask, QueryTriggers triggers) const {
  if (!Finite(point)) return nullptr;
  return FindAtPoint(*impl_, ToB2(point), mask, triggers);
}

}  // namespace kb
