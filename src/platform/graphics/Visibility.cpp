/*
 * Keeps one entry per entity with live renderers and tells its components when cameras start or
 * stop seeing it. Update first works out what is seen, queues each change, and calls the hooks
 * once the walk over the entries is over. Remove queues a change too, delivered by the Update that
 * is running or the next one.
 */
#include "platform/graphics/Visibility.h"

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderer.h"

namespace kb {

namespace {
constexpr std::uint32_t kVisibilityHooks = kHookBecameVisible | kHookBecameInvisible;
}

void VisibilityTracker::Refresh(Entry& e) {
  const auto& components = e.entity->components();
  // A new entry's count is the largest size_t, which no real list reaches, so its first pass does
  // the scan.
  if (components.size() == e.components) return;
  e.components = components.size();
  e.hooked = false;
  for (const auto& c : components)
    if (c->Hooks() & kVisibilityHooks) e.hooked = true;
}

void VisibilityTracker::Add(Renderer& r) {
  Entry& e = entries_[&r.entity()];
  e.entity = &r.entity();
  ++e.renderers;
  // Pointers to unordered_map elements survive rehashing, so this one holds until the entry is
  // erased.
  r.visibilityEntry = &e;
}

void VisibilityTracker::Remove(Renderer& r) {
  r.visibilityEntry = nullptr;
  auto it = entries_.find(&r.entity());
  if (it == entries_.end() || --it->second.renderers > 0) return;
  // The last renderer of a seen entity went away: it is no longer seen.
  if (it->second.visible && !r.entity().IsRemoved()) changes_.emplace_back(Ref<Entity>(&r.entity()), false);
  entries_.erase(it);
}

void VisibilityTracker::Update(const std::vector<Camera*>& cameras, const std::vector<Renderer*>& renderers) {
  views_.clear();
  for (const Camera* c : cameras) views_.push_back(c->ViewRect());
  bool any = false;
  for (auto& [entity, e] : entries_) {
    Refresh(e);
    e.seen = false;
    // An entity still marked visible counts even without hooks, so that the loops below can clear
    // its mark.
    any = any || e.hooked || e.visible;
  }
  if (any) {
    for (Renderer* r : renderers) {
      auto* e = static_cast<Entry*>(r->visibilityEntry);
      // One renderer in view is enough for the entity; its others are skipped.
      if (!e || e->seen || !e->hooked) continue;
      Rect bounds;
      if (!r->WorldBounds(bounds)) continue;
      for (const Rect& view : views_) {
        if (view.Overlaps(bounds)) {
          e->seen = true;
          break;
        }
      }
    }
    for (auto& [entity, e] : entries_) {
      if (e.seen != e.visible) {
        e.visible = e.seen;
        changes_.emplace_back(Ref<Entity>(entity), e.seen);
      }
    }
  }
  // The hooks run last: they may change renderers and so this map.
  for (size_t i = 0; i < changes_.size(); ++i) {
    // Indexed afresh each round because a hook that removes a renderer can append to `changes_`
    // and move its storage.
    Entity* entity = changes_[i].first.Get();
    if (!entity || entity->IsRemoved()) continue;
    const bool visible = changes_[i].second;
    const std::uint32_t bit = visible ? kHookBecameVisible : kHookBecameInvisible;
    const auto& components = entity->components();
    // Also indexed, as a hook may add components.
    for (size_t k = 0; k < components.size(); ++k) {
      Component* c = components[k].get();
      if (!(c->Hooks() & bit) || !c->IsActiveAndEnabled()) continue;
      if (visible) c->OnBecameVisible();
      else c->OnBecameInvisible();
    }
  }
  changes_.clear();
}

}  // namespace kb
