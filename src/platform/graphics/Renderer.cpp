/*
 * Fixes a renderer's place in the draw order and its membership of the graphics service. OnCreate
 * takes a creation number and resolves the layer name; OnEnable and OnDisable then register and
 * unregister the renderer, doing nothing when the engine has no graphics.
 */
#include "platform/graphics/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Graphics.h"

namespace kb {

namespace {
std::uint32_t gCreationCounter = 0;
}

KB_REFLECT(Renderer) {
  t.Field("sortingLayer", &Renderer::sortingLayer);
  t.Field("orderInLayer", &Renderer::orderInLayer);
}

bool Renderer::SetSortingLayer(const std::string& name) {
  const int index = engine().project().SortingLayerIndex(name);
  if (index < 0) {
    Log::Error("entity '" + entity().Path() + "', component '" + std::string(TypeName()) +
               "', field 'sortingLayer': unknown sorting layer '" + name + "' (add it to project.json)");
    // The first layer takes over, while sortingLayer keeps its earlier text.
    layerIndex_ = 0;
    return false;
  }
  sortingLayer = name;
  layerIndex_ = index;
  return true;
}

void Renderer::OnCreate() {
  // Numbers start at 1.
  creationIndex_ = ++gCreationCounter;
  SetSortingLayer(sortingLayer);
}

void Renderer::OnEnable() {
  if (Graphics* g = engine().graphics) g->RegisterRenderer(*this);
}

void Renderer::OnDisable() {
  if (Graphics* g = engine().graphics) g->UnregisterRenderer(*this);
}

}  // namespace kb
