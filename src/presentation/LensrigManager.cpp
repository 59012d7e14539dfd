/*
 * Gives a camera confiner its boundary once, on creation, from the outline of a background entity.
 * References already set are kept and only the empty ones are searched for; if any piece is
 * missing, nothing is changed.
 */
#include "presentation/LensrigManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/CameraConfiner.h"
#include "platform/physics/PolygonCollider.h"

namespace kb {

KB_REFLECT(LensrigManager) {
  t.Field("lensrigConfiner", &LensrigManager::lensrigConfiner);
  t.Field("platformBackground", &LensrigManager::platformBackground);
}

namespace {

// Depth first, starting with the entity itself: a confiner on it wins over one on a child, and the
// first child's whole branch is searched before the second child.
CameraConfiner* FindConfiner(const Entity& e) {
  if (auto* c = e.GetComponent<CameraConfiner>()) return c;
  for (const Entity* child : e.children())
    if (auto* c = FindConfiner(*child)) return c;
  return nullptr;
}

}  // namespace

void LensrigManager::OnCreate() {
  if (!lensrigConfiner) lensrigConfiner = FindConfiner(entity());
  if (!platformBackground) platformBackground = engine().FindEntity("Platform Background");
  CameraConfiner* confiner = lensrigConfiner.Get();
  Entity* background = platformBackground.Get();
  if (!confiner || !background || confiner->HasBoundingShape()) return;
  const auto* outline = background->GetComponent<PolygonCollider>();
  if (!outline) return;
  // The collider's points are the background's own; the confiner takes world points.
  std::vector<Vec2> world;
  world.reserve(outline->points.size());
  for (Vec2 p : outline->points) world.push_back(background->TransformPoint(p));
  confiner->SetBoundingShape(world);
}

}  // namespace kb
