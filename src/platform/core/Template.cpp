/*
 * Wraps an entity's JSON, read from a content file or handed in by the caller, in a shared
 * Template; no entity is created here.
 */
#include "platform/core/Template.h"

#include "platform/core/Engine.h"

namespace kb {

std::shared_ptr<Template> Template::LoadAsset(Engine& engine, const std::string& contentPath, std::string& error) {
  nlohmann::json doc;
  if (!engine.assets().ReadJson(contentPath, doc, error)) return nullptr;
  // Checks the outermost value only: `[{}]` fails here, while a bad field inside an object passes.
  if (!doc.is_object()) {
    error = engine.assets().Resolve(contentPath) + " must hold one entity (a JSON object)";
    return nullptr;
  }
  auto t = std::make_shared<Template>();
  t->root_ = std::move(doc);
  t->path_ = engine.assets().Resolve(contentPath);
  return t;
}

// Accepts any JSON value without the object check, and `path()` then returns `name`.
std::shared_ptr<Template> Template::FromJson(nlohmann::json root, std::string name) {
  auto t = std::make_shared<Template>();
  t->root_ = std::move(root);
  t->path_ = std::move(name);
  return t;
}

}  // namespace kb
