/*
 * Turns boxes, circles, polygons and edge lines into Box2D fixtures on one body. Each Add method
 * checks its input, carries it through the pose into body space and passes the finished shapes to
 * Create, which attaches them and records them in the caller's list. Polygons are first cut up by
 * DecomposePolygon, because a Box2D polygon must be convex and has a limited vertex count.
 * Rejected input makes the method return false, with the reason in error_.
 */
#include "platform/physics/internal/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/PhysicsInternal.h"

namespace kb {

namespace {
constexpr float kMinLength = 0.01f;   // shorter edges are merged (Box2D welds below 0.0025)
constexpr float kMinArea = 1e-4f;     // thinner pieces are dropped as slivers
constexpr float kMinRadius = 1e-3f;
// Shapes farther than this from their body (in metres), or larger, are refused: Box2D's
// float arithmetic breaks down long before the numbers a broken scene can hold (1e19
// trips its own assertions).
constexpr float kMaxExtent = 1e5f;

bool WithinReach(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kMaxExtent && std::fabs(p.y) <= kMaxExtent; }

// Shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones. The unit
// square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return 0.5f * a;
}

// Twice the signed area of triangle o, a, b: positive when b lies to the left of the line from o
// to a, zero when all three are on one line.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool IsConvex(const std::vector<Vec2>& p) {  // counter-clockwise input
  for (size_t i = 0; i < p.size(); ++i)
    if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0.0f) return false;
  return true;
}

// Expects a counter-clockwise triangle; points on its border count as inside.
bool InTriangle(Vec2 q, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, q) >= 0.0f && Cross(b, c, q) >= 0.0f && Cross(c, a, q) >= 0.0f;
}

// True only for a proper crossing, where each segment has its ends strictly on both sides of the
// other. A mere touch makes one of the products zero and does not count.
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const float d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

}  // namespace

bool DecomposePolygon(std::vector<Vec2> p, std::vector<std::vector<Vec2>>& pieces, std::string& error) {
  pieces.clear();
  // Drop repeated and collinear points.
  for (bool changed = true; changed && p.size() >= 3;) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const Vec2 prev = p[(i + p.size() - 1) % p.size()], cur = p[i], next = p[(i + 1) % p.size()];
      // Removing a point gives its neighbours a new corner to judge, so the scan starts again
      // after each removal until a full pass finds nothing.
      if (Vec2::Distance(prev, cur) < kMinLength || std::fabs(Cross(prev, cur, next)) < 1e-7f) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        break;
      }
    }
  }
  if (p.size() < 3) {
    error = "needs at least 3 distinct points that are not on one line";
    return false;
  }
  const float area = SignedArea(p);
  if (std::fabs(area) < kMinArea) {
    error = "the points enclose no area";
    return false;
  }
  // The convexity test and the ear clipping below both read a positive cross product as a convex
  // corner, which holds only for counter-clockwise points.
  if (area < 0.0f) std::reverse(p.begin(), p.end());
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 2; j < p.size(); ++j) {
      if (i == 0 && j + 1 == p.size()) continue;  // neighbours through the closing edge
      if (SegmentsCross(p[i], p[i + 1], p[j], p[(j + 1) % p.size()])) {
        error = "its edges cross each other";
        return false;
      }
    }
  if (IsConvex(p)) {
    // Fans of at most 8 points around the first one.
    for (size_t start = 1; start + 1 < p.size(); start += b2_maxPolygonVertices - 2) {
      // Each fan repeats the first point and the last point of the fan before it, so the pieces
      // meet along a shared diagonal. With 10 points the first piece takes 0 to 7 and the second
      // takes 0, 7, 8 and 9.
      std::vector<Vec2> piece{p[0]};
      for (size_t k = start; k < p.size() && piece.size() < static_cast<size_t>(b2_maxPolygonVertices); ++k)
        piece.push_back(p[k]);
      if (piece.size() >= 3 && std::fabs(SignedArea(piece)) >= kMinArea) pieces.push_back(std::move(piece));
    }
    return !pieces.empty();
  }
  // Ear clipping into triangles.
  std::vector<Vec2> rest = p;
  // Each round cuts one corner whose triangle holds no other vertex, so the outline shrinks by one
  // point until a triangle is left.
  while (rest.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < rest.size(); ++i) {
      const Vec2 a = rest[(i + rest.size() - 1) % rest.size()], b = rest[i], c = rest[(i + 1) % rest.size()];
      if (Cross(a, b, c) <= 0.0f) continue;  // reflex corner
      bool empty = true;
      // The ear's own corners are skipped by value, since they lie on its border and InTriangle
      // would count them as inside.
      for (const Vec2& q : rest)
        if (!(q == a) && !(q == b) && !(q == c) && InTriangle(q, a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      // An ear too thin to keep gives no piece, but its tip is still removed so that the clipping
      // moves on.
      if (std::fabs(Cross(a, b, c)) * 0.5f >= kMinArea) pieces.push_back({a, b, c});
      rest.erase(rest.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // No corner could be cut, so another round would loop forever. The pieces found so far are
    // cleared to keep callers from using half a polygon.
    if (!clipped) {
      error = "its outline cannot be split into convex pieces";
      pieces.clear();
      return false;
    }
  }
  if (std::fabs(SignedArea(rest)) >= kMinArea) pieces.push_back(rest);
  return !pieces.empty();
}

ShapeBuilder::ShapeBuilder(b2Body& body, const b2FixtureDef& material, Pose pose, std::vector<b2Fixture*>& out)
    : body_(body), material_(material), pose_(pose), out_(out) {}

// Scales, then rotates, then moves; the order matters. With scale (2,1), rotation 90 and position
// (5,0), the point (1,0) becomes (2,0), then (0,2), then (5,2).
Vec2 ShapeBuilder::Apply(Vec2 local) const {
  return pose_.position + Vec2{local.x * pose_.scale.x, local.y * pose_.scale.y}.Rotated(pose_.rotation);
}

// CreateFixture clones the shape, so callers may pass one that lives on their stack.
void ShapeBuilder::Create(const b2Shape& shape) {
  b2FixtureDef def = material_;
  def.shape = &shape;
  out_.push_back(body_.CreateFixture(&def));
}

bool ShapeBuilder::AddBox(Vec2 centre, Vec2 size, float degrees) {
  const Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  // Written as a negated comparison so that NaN fails it too.
  if (!(h.x * 2.0f >= kMinLength && h.y * 2.0f >= kMinLength) || !std::isfinite(h.x) || !std::isfinite(h.y)) {
    error_ = "size must be at least 0.01 on both axes";
    return false;
  }
  if (h.x > kMaxExtent || h.y > kMaxExtent) {
    error_ = "size must be at most 100000 on both axes";
    return false;
  }
  // A box stays a convex quad under any pose (a mirror only turns its winding, which
  // Box2D puts right itself): made directly, as colliders are rebuilt whenever a
  // character turns round. A box flattened by its scale gets the polygon's checks.
  const Vec2 corners[4] = {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}};
  b2Vec2 placed[4];
  bool finite = true;
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = Apply(centre + corners[i].Rotated(degrees));
    finite = finite && WithinReach(p);
    placed[i] = ToB2(p);
  }
  const float area = 4.0f * h.x * h.y * std::fabs(pose_.scale.x * pose_.scale.y);
  // The box may be turned before it is scaled, so either scale could act on its shorter side; both
  // are tested against that side. A 4 by 1 box with scale (0.005, 1) gives 0.005, under the limit,
  // and takes the polygon path. Corners out of reach go there too, for its error message.
  if (finite && area >= kMinArea && std::fabs(pose_.scale.x) * 2.0f * std::min(h.x, h.y) >= kMinLength &&
      std::fabs(pose_.scale.y) * 2.0f * std::min(h.x, h.y) >= kMinLength) {
    b2PolygonShape shape;
    shape.Set(placed, 4);
    Create(shape);
    return true;
  }
  std::vector<Vec2> points;
  // These corners are left without the pose, because AddPolygon applies it itself.
  for (Vec2 c : corners) points.push_back(centre + c.Rotated(degrees));
  return AddPolygon(points);
}

bool ShapeBuilder::AddCircle(Vec2 centre, float radius) {
  // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 under scale
  // (2,-3) becomes 1.5.
  const float scale = std::max(std::fabs(pose_.scale.x), std::fabs(pose_.scale.y));
  const float r = radius * scale;
  if (!(r >= kMinRadius) || !std::isfinite(r)) {
    error_ = "radius must be positive";
    return false;
  }
  if (r > kMaxExtent || !WithinReach(Apply(centre))) {
    error_ = "the circle lies farther than 100000 from its body or is larger";
    return false;
  }
  b2CircleShape circle;
  circle.m_p = ToB2(Apply(centre));
  circle.m_radius = r;
  Create(circle);
  return true;
}

bool ShapeBuilder::AddPolygon(const std::vector<Vec2>& points) {
  std::vector<Vec2> placed;
  placed.reserve(points.size());
  for (Vec2 p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      error_ = "a point is not a finite number";
      return false;
    }
    placed.push_back(Apply(p));
    if (!WithinReach(placed.back())) {
      error_ = "a point lies farther than 100000 from its body";
      return false;
    }
  }
  std::vector<std::vector<Vec2>> pieces;
  // The points are already in body space, so the length and area limits judge the scaled polygon,
  // not the authored one.
  if (!DecomposePolygon(std::move(placed), pieces, error_)) return false;
  for (const auto& piece : pieces) {
    // A fixed array is enough, as the decomposition gives no piece more than b2_maxPolygonVertices
    // points.
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < piece.size(); ++i) v[i] = ToB2(piece[i]);
    b2PolygonShape shape;
    shape.Set(v, static_cast<int32>(piece.size()));
    Create(shape);
  }
  return true;
}

bool ShapeBuilder::AddEdges(const std::vector<Vec2>& points, bool loop, bool oneSided) {
  std::vector<b2Vec2> v;
  v.reserve(points.size());
  for (Vec2 p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      error_ = "a point is not a finite number";
      return false;
    }
    if (!WithinReach(Apply(p))) {
      error_ = "a point lies farther than 100000 from its body";
      return false;
    }
    const b2Vec2 q = ToB2(Apply(p));
    // Measured from the last point kept, not the last one read, so a run of tiny steps still
    // yields a point once it has gone far enough.
    if (!v.empty() && b2DistanceSquared(v.back(), q) < kMinLength * kMinLength) continue;  // repeated point
    v.push_back(q);
  }
  // A loop closes itself, so a last point that repeats the first would add an edge of almost no
  // length.
  if (loop && v.size() > 1 && b2DistanceSquared(v.front(), v.back()) < kMinLength * kMinLength) v.pop_back();
  if (v.size() < 2 || (loop && v.size() < 3)) {
    error_ = loop ? "a loop needs at least 3 distinct points" : "needs at least 2 distinct points";
    return false;
  }
  // A mirrored collider runs its points the other way; keep the solid side where it was.
  if (oneSided && pose_.scale.x * pose_.scale.y < 0.0f) std::reverse(v.begin(), v.end());
  const int32 n = static_cast<int32>(v.size());
  if (oneSided) {
    b2ChainShape chain;
    if (loop) {
      chain.CreateLoop(v.data(), n);
    } else {
      // Ghost points continue the end edges straight on, so nothing snags at the ends.
      const b2Vec2 prev = v[0] + (v[0] - v[1]);
      // For a line ending in (2,0), (3,0) this gives (4,0).
      const b2Vec2 next = v[static_cast<size_t>(n - 1)] + (v[static_cast<size_t>(n - 1)] - v[static_cast<size_t>(n - 2)]);
      chain.CreateChain(v.data(), n, prev, next);
    }
    Create(chain);
    return true;
  }
  // An open line has one edge fewer than points; the modulo below matters only for a loop's
  // closing edge.
  const int32 edges = loop ? n : n - 1;
  for (int32 i = 0; i < edges; ++i) {
    b2EdgeShape edge;
    edge.SetTwoSided(v[static_cast<size_t>(i)], v[static_cast<size_t>((i + 1) % n)]);
    Create(edge);
  }
  return true;
}

}  // namespace kb
