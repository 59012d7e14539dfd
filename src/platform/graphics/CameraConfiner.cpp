#include "platform/graphics/CameraConfiner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(CameraConfiner) { t.Field("points", &CameraConfiner::points); }

namespace {

bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

Vec2 ClosestOnOutline(const std::vector<Vec2>& poly, Vec2 p) {
  Vec2 best = poly[0];
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[j], b = poly[i];
    const Vec2 ab = b - a;
    const float len2 = ab.LengthSquared();
    const float t = len2 > 0.0f ? Clamp(Vec2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec2 q = a + ab * t;
    const float d = (q - p).LengthSquared();
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

}  // namespace

Vec2 CameraConfiner::Confine(Vec2 center, Vec2 half) const {
  if (!HasBoundingShape()) return center;
  const std::vector<Vec2>& poly = points;
  float minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
  for (Vec2 p : poly) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // A shape narrower than the view is centred in it; one lower than the view keeps its
  // bottom at the view's bottom, so a tall window shows more sky above the level rather
  // than the void under its ground.
  auto clampAxis = [](float c, float h, float lo, float hi, bool fromBottom) {
    if (hi - lo <= 2.0f * h) return fromBottom ? lo + h : (lo + hi) * 0.5f;
    return Clamp(c, lo + h, hi - h);
  };
  center = {clampAxis(center.x, half.x, minX, maxX, false), clampAxis(center.y, half.y, minY, maxY, true)};
  // Along an axis where the shape is smaller than the view, the centred value stays.
  const bool fitsX = maxX - minX > 2.0f * half.x, fitsY = maxY - minY > 2.0f * half.y;
  // Concave outlines: push the view back in from corners that stick out.
  for (int iteration = 0; iteration < 8; ++iteration) {
    Vec2 push;
    float pushLen = 0.0f;
    const Vec2 corners[4] = {{center.x - half.x, center.y - half.y}, {center.x + half.x, center.y - half.y},
                             {center.x + half.x, center.y + half.y}, {center.x - half.x, center.y + half.y}};
    for (Vec2 c : corners) {
      if (Inside(poly, c)) continue;
      Vec2 d = ClosestOnOutline(poly, c) - c;
      if (!fitsX) d.x = 0.0f;
      if (!fitsY) d.y = 0.0f;
      if (d.LengthSquared() > pushLen) {
        pushLen = d.LengthSquared();
        push = d;
      }
    }
    if (pushLen <= 1e-10f) break;
    center += push;
  }
  return center;
}

}  // namespace kb
