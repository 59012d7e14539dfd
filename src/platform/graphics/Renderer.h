#pragma once
// The base of everything drawn in the world: sprites, tile maps, particles, lines, text
// and background strips. A renderer draws while it is live (enabled on an active
// entity), in the order of its sorting layer (the project's list, first drawn first),
// then its order in layer, then creation order. Its world bounds decide whether any
// camera sees its entity (OnBecameVisible / OnBecameInvisible).

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class RenderContext;

class Renderer : public Component {
 public:
  /// Name of the sorting layer (project settings); unknown names draw in the first layer.
  std::string sortingLayer = "Default";
  /// Order within the sorting layer; higher draws later (on top).
  int orderInLayer = 0;

  /// Changes the sorting layer by name; false (logged) when the project has no such layer.
  bool SetSortingLayer(const std::string& name);
  /// Index of the sorting layer in the project's list.
  int SortingLayerIndex() const { return layerIndex_; }
  /// Creation order among renderers (the last tie-breaker of the draw order).
  std::uint32_t CreationIndex() const { return creationIndex_; }

  /// The world rectangle this renderer covers now; false when it draws nothing.
  virtual bool WorldBounds(Rect& out) const = 0;
  /// Platform-internal: queues this renderer's quads. Called only while live and seen
  /// by the main camera.
  virtual void Draw(RenderContext& ctx) = 0;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Platform-internal bookkeeping of the graphics service.
  int registryIndex = -1;
  void* visibilityEntry = nullptr;

 private:
  int layerIndex_ = 0;
  std::uint32_t creationIndex_ = 0;
};

}  // namespace kb
