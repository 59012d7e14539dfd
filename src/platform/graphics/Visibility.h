#pragma once
// Platform-internal: which entities some camera sees, for OnBecameVisible and
// OnBecameInvisible. Only entities with a component that defines one of those hooks are
// looked at, so a level of sprites nobody asks about costs nothing here, headless or
// in a window. Each camera's view is computed once per pass.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Camera;
class Entity;
class Renderer;

class VisibilityTracker {
 public:
  /// A renderer became live / stopped being live.
  void Add(Renderer& r);
  void Remove(Renderer& r);
  /// Works out what the cameras see now and calls the hooks of what changed. The hooks
  /// may enable, disable or remove renderers and cameras.
  void Update(const std::vector<Camera*>& cameras, const std::vector<Renderer*>& renderers);

 private:
  struct Entry {
    Entity* entity = nullptr;
    int renderers = 0;
    size_t components = ~size_t{0};  // the entity's component count when `hooked` was worked out
    bool hooked = false;             // some component defines a visibility hook
    bool visible = false;
    bool seen = false;
  };
  static void Refresh(Entry& e);

  std::unordered_map<Entity*, Entry> entries_;
  std::vector<Rect> views_;
  std::vector<std::pair<Ref<Entity>, bool>> changes_;
};

}  // namespace kb
