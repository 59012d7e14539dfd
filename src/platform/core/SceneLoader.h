#pragma once
// Reads entities from the JSON form shared by scenes and templates:
//   { "name": "Player", "tag": "Player", "layer": "Player", "active": true,
//     "position": [x, y], "rotation": 0, "scale": [1, 1, 1], "keep": false,
//     "components": [ {"type": "PlayerMovement", "enabled": true, "moveSpeed": 6} ],
//     "children": [ ... ] }
// An entity may instead name a template, with its own name, transform and overrides:
//   { "template": "templates/player.json", "name": "Player", "position": [2, 1],
//     "overrides": { "PlayerMovement": {"moveSpeed": 7}, "Hit Point/CircleCollider": {...} } }
// Components listed beside "template" are added to the template's root after its own.
// A scene file is { "entities": [ ... ] }. Broken elements are reported with their file,
// entity, component and field, and skipped (a broken value takes the field's default).
// Entities nest at most kMaxEntityDepth generations deep, templates included.

#include <nlohmann/json.hpp>

namespace kb {

class Engine;
class Entity;
class LoadContext;
class Object;
struct TypeInfo;

/// Reads the fields of `object`, an instance of `info`'s class, from a JSON object whose
/// keys are field names ("type" and "enabled" are skipped). Unknown fields are reported.
void LoadFields(Object& object, const TypeInfo& info, const nlohmann::json& j, LoadContext& ctx);

/// The most generations of entities under one root, templates' trees included.
constexpr int kMaxEntityDepth = 100;

class SceneLoader {
 public:
  /// Creates every entity of a scene document (inside an open batch) and resolves the
  /// references once all exist.
  static void LoadSceneEntities(Engine& engine, const nlohmann::json& doc, LoadContext& ctx);
  /// Creates one entity tree (inside an open batch). Returns nullptr when the element is
  /// too broken to create anything.
  static Entity* LoadEntity(Engine& engine, const nlohmann::json& j, Entity* parent, LoadContext& ctx,
                            int depth);
  /// LoadEntity, with anything unexpected reported as a problem of the element.
  static Entity* LoadChecked(Engine& engine, const nlohmann::json& j, Entity* parent, LoadContext& ctx,
                             int depth);
};

}  // namespace kb
