/*
 * Turns a list of points into one quad per segment and works out the rectangle that encloses them.
 * Drawing and bounds both read the points through World, so the choice between world and local
 * space is made in one place and the stored values stay as they were set. With fewer than two
 * points there are no bounds and nothing is drawn.
 */
#include "platform/graphics/LineRenderer.h"

#include <algorithm>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/internal/RenderContext.h"

namespace kb {

KB_REFLECT(LineRenderer) {
  t.Base<Renderer>();
  t.Field("points", &LineRenderer::points);
  t.Field("width", &LineRenderer::width);
  t.Field("startColor", &LineRenderer::startColor);
  t.Field("endColor", &LineRenderer::endColor);
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.Op("SetPositionCount", &LineRenderer::SetPositionCount);
}

void LineRenderer::SetPosition(int index, Vec2 p) {
  if (index < 0 || index >= static_cast<int>(points.size())) {
    Log::Error("entity '" + entity().Path() + "', component 'LineRenderer': point " + std::to_string(index) +
               " does not exist (the line has " + std::to_string(points.size()) + ")");
    return;
  }
  points[static_cast<size_t>(index)] = p;
}

Vec2 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < static_cast<int>(points.size()) ? points[static_cast<size_t>(index)] : Vec2{};
}

// Does no range check: callers keep i below points.size().
Vec2 LineRenderer::World(size_t i) const { return useWorldSpace ? points[i] : entity().TransformPoint(points[i]); }

bool LineRenderer::WorldBounds(Rect& out) const {
  if (points.size() < 2) return false;
  Vec2 lo = World(0), hi = lo;
  for (size_t i = 1; i < points.size(); ++i) {
    const Vec2 p = World(i);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const float pad = width * 0.5f;
  out = {lo.x - pad, lo.y - pad, hi.x - lo.x + 2 * pad, hi.y - lo.y + 2 * pad};
  return true;
}

void LineRenderer::Draw(RenderContext& ctx) {
  if (points.size() < 2) return;
  // At least one window pixel wide, so a thin rope never vanishes.
  const float half = std::max(width, 1.0f / ctx.PixelsPerUnit()) * 0.5f;
  // The blend goes by point index, not distance: three points give two segments, blended 0 to 0.5
  // and 0.5 to 1 whatever their lengths.
  const float segments = static_cast<float>(points.size() - 1);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec2 a = World(i), b = World(i + 1);
    const Vec2 dir = (b - a).Normalized();
    // Two equal neighbours give no direction to widen across; the skipped segment still uses up
    // its share of the blend.
    if (dir.LengthSquared() == 0.0f) continue;
    // A quarter turn of dir: (1, 0) with half 0.5 gives (0, 0.5).
    const Vec2 n{-dir.y * half, dir.x * half};
    const Vec2 quad[4] = {a + n, b + n, b - n, a - n};
    const Color ca = Color::Lerp(startColor, endColor, static_cast<float>(i) / segments);
    const Color cb = Color::Lerp(startColor, endColor, static_cast<float>(i + 1) / segments);
    ctx.Solid(quad, ca, cb, SortingLayerIndex(), orderInLayer, CreationIndex());
  }
}

}  // namespace kb
