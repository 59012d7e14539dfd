#include "platform/core/Template.h"

#include "platform/core/Engine.h"

namespace kb {

std::shared_ptr<Template> Template::LoadAsset(Engine& engine, const std::string& contentPath, std::string& error) {
  std::string text;
  if (!engine.assets().ReadText(contentPath, text, error)) return nullptr;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = engine.assets().Resolve(contentPath) + " is not valid JSON";
    return nullptr;
  }
  if (!doc.is_object()) {
    error = engine.assets().Resolve(contentPath) + " must hold one entity (a JSON object)";
    return nullptr;
  }
  auto t = std::make_shared<Template>();
  t->root_ = std::move(doc);
  t->path_ = engine.assets().Resolve(contentPath);
  return t;
}

std::shared_ptr<Template> Template::FromJson(nlohmann::json root, std::string name) {
  auto t = std::make_shared<Template>();
  t->root_ = std::move(root);
  t->path_ = std::move(name);
  return t;
}

}  // namespace kb
