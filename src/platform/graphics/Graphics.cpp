#include "platform/graphics/Graphics.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb {

Graphics::Graphics(Engine& engine, const GraphicsOptions& options) : engine_(engine), options_(options) {
  engine_.graphics = this;
}

Graphics::~Graphics() {
  if (engine_.graphics == this) engine_.graphics = nullptr;
}

void Graphics::Render() {}

bool Graphics::SaveScreenshot(const std::string& path) {
  Log::Error("cannot write the screenshot " + path + ": no renderer yet");
  return false;
}

}  // namespace kb
