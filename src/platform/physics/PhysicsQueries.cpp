// Ray casts and overlap queries of PhysicsWorld.

#include <cmath>
#include <limits>

#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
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

Collider* FindAtPoint(const b2World& world, b2Vec2 p, LayerMask mask, QueryTriggers triggers) {
  PointQuery q;
  q.point = p;
  q.mask = mask;
  q.triggers = triggers;
  b2AABB box;
  box.lowerBound = p - b2Vec2(kPointSlop, kPointSlop);
  box.upperBound = p + b2Vec2(kPointSlop, kPointSlop);
  world.QueryAABB(&q, box);
  return q.found;
}

struct RayQuery : b2RayCastCallback {
  LayerMask mask;
  QueryTriggers triggers;
  Collider* best = nullptr;
  b2Vec2 point, normal;
  float fraction = 1.0f;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
    Collider* c = ColliderOf(f);
    if (!c || !PhysicsWorld::Impl::Passes(*c, *f, mask, triggers)) return -1.0f;  // not there
    best = c;
    point = p;
    normal = n;
    fraction = frac;
    return frac;  // keep looking for a nearer one
  }
};

}  // namespace

RaycastHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                                 QueryTriggers triggers) const {
  RaycastHit result;
  if (!Finite(origin) || !Finite(direction) || std::isnan(distance)) return result;
  const Vec2 dir = direction.Normalized();
  const float length = Clamp(distance, 0.0f, kMaxRayLength);
  // Box2D does not report shapes a ray starts in; the game counts them as hit at once
  // (a sight ray from inside a wall sees the wall, not what lies behind it).
  if (Collider* inside = FindAtPoint(impl_->world, ToB2(origin), mask, triggers)) {
    result.hit = true;
    result.point = origin;
    result.normal = -dir;
    result.collider = inside;
    return result;
  }
  if (dir.LengthSquared() == 0.0f || length <= 0.0f) return result;
  RayQuery q;
  q.mask = mask;
  q.triggers = triggers;
  impl_->world.RayCast(&q, ToB2(origin), ToB2(origin + dir * length));
  if (!q.best) return result;
  result.hit = true;
  result.point = FromB2(q.point);
  result.normal = FromB2(q.normal);
  result.fraction = q.fraction;
  result.distance = q.fraction * length;
  result.collider = q.best;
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
  return static_cast<int>(out.size());
}

Collider* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask, QueryTriggers triggers) const {
  if (!Finite(point)) return nullptr;
  return FindAtPoint(impl_->world, ToB2(point), mask, triggers);
}

}  // namespace kb
