#pragma once
// Project settings (content/project.json): physics layers and which pairs collide,
// tags, sorting layers in drawing order, the scene list (scene index = position),
// gravity and the physics step. Services read their own sections from `raw`.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

namespace kb {

struct SceneEntry {
  std::string name;
  std::string file;  ///< content path of the scene file
};

class ProjectSettings {
 public:
  /// Reads the settings; problems are appended to `errors` (one line each) and the
  /// defaults are kept for what could not be read.
  bool Parse(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);

  std::string title = "Game";
  std::vector<std::string> layers{"Default"};
  std::vector<std::string> tags{"Untagged"};
  std::vector<std::string> sortingLayers{"Default"};
  std::vector<SceneEntry> scenes;
  Vec2 gravity{0.0f, -9.81f};
  float fixedTimeStep = 1.0f / 60.0f;
  std::string startScene;
  nlohmann::json raw = nlohmann::json::object();

  /// Index of the layer, or -1.
  int LayerIndex(std::string_view name) const;
  const std::string& LayerName(int index) const;
  /// The mask of named layers; unknown names are ignored.
  LayerMask Mask(std::initializer_list<std::string_view> names) const;
  /// Whether colliders on these two layers collide (the collision matrix).
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  /// The layers that `layer` collides with.
  LayerMask CollisionMask(int layer) const;
  int SortingLayerIndex(std::string_view name) const;
  bool HasTag(std::string_view tag) const;
  /// Scene index by name, or -1.
  int SceneIndex(std::string_view name) const;

 private:
  std::uint32_t collide_[32] = {
      0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
      0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
      0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
      0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

}  // namespace kb
