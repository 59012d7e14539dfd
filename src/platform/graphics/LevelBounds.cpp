/*
 * Builds one rectangle in two stages. Confiner shapes and tile maps come first and decide whether
 * there is a level at all; only then do colliders widen it. Every piece is merged through
 * GrowLevelRect, and the result reaches `out` at the very end.
 */
#include "platform/graphics/LevelBounds.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/graphics/CameraConfiner.h"
#include "platform/graphics/TileMap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace kb {

namespace {

// The first rectangle replaces `r` outright, so its earlier contents don't count. Later ones
// stretch the edges: x 0, w 10 joined with x 8, w 6 gives x 0, w 14.
void GrowLevelRect(Rect& r, bool& any, const Rect& add) {
  if (!any) {
    r = add;
    any = true;
    return;
  }
  const float x0 = std::min(r.x, add.x), y0 = std::min(r.y, add.y);
  const float x1 = std::max(r.x + r.w, add.x + add.w), y1 = std::max(r.y + r.h, add.y + add.h);
  r = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool FindLevelBounds(const Engine& engine, Rect& out) {
  Rect level;
  bool any = false;
  for (const CameraConfiner* confiner : engine.FindAll<CameraConfiner>(true)) {
    if (!confiner->HasBoundingShape()) continue;
    // The box around the shape: points (0,0), (4,1) and (2,5) give a width of 4 and a height of 5.
    const auto [minX, maxX] = std::minmax_element(confiner->points.begin(), confiner->points.end(),
                                                  [](Vec2 a, Vec2 b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(confiner->points.begin(), confiner->points.end(),
                                                  [](Vec2 a, Vec2 b) { return a.y < b.y; });
    GrowLevelRect(level, any, {minX->x, minY->y, maxX->x - minX->x, maxY->y - minY->y});
  }
  for (const TileMap* map : engine.FindAll<TileMap>(true)) {
    Rect r;
    if (map->WorldBounds(r)) GrowLevelRect(level, any, r);
  }
  // Must come before the colliders, which would otherwise make a level by themselves.
  if (!any) return false;
  // Solid ground outside the drawn level (a ledge of plain colliders under the last tile
  // row) still counts: the bounds never cut off a place one can stand.
  for (const Collider* collider : engine.FindAll<Collider>()) {
    if (collider->isTrigger || !collider->IsInWorld()) continue;
    const PhysicsBody* body = collider->AttachedBody();
    // A collider without a body counts as fixed ground.
    if (body && body->bodyType == BodyType::Dynamic) continue;
    GrowLevelRect(level, any, collider->Bounds());
  }
  out = level;
  return true;
}

}  // namespace kb
