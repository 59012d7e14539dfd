#pragma once
// A template: a stored entity tree (the same JSON form as an entity of a scene) that is
// instantiated at run time at a position and rotation: shurikens, loot, impact effects.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace kb {

class Engine;

class Template {
 public:
  /// Reads a template file from the content folder.
  static std::shared_ptr<Template> LoadAsset(Engine& engine, const std::string& contentPath,
                                             std::string& error);
  /// A template made from JSON text or a JSON value (tests and tools).
  static std::shared_ptr<Template> FromJson(nlohmann::json root, std::string name);

  const nlohmann::json& root() const { return root_; }
  const std::string& path() const { return path_; }

 private:
  nlohmann::json root_;
  std::string path_;
};

}  // namespace kb
