#pragma once
// Places the entities a Tiled map's object layers name, when the scene loads. An object
// whose class (or a "template" text property) names a template ("enemy_swordsman" for
// templates/enemy_swordsman.json, or a content path) creates it where it stands in the
// editor: points at the point, tile objects and rectangles at their bottom centre. Its
// other custom properties override fields: "EnemyMovement.distanceLeft" = 3, or
// "Child/Path:Class.field" for a descendant. A rectangle also becomes the area of the
// template's BoxCollider (size and offset), so a designer draws a trigger area in Tiled.
// Objects without a class stay shapes for other uses. The map sits as for TileMap: its
// bottom-left corner at the entity's position.
//
// Scene data: { "type": "TiledObjects", "map": "tilemaps/level3.tmx", "layer": "Objects" }

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace kb {

class TiledMap;

class TiledObjects : public Component {
 public:
  std::shared_ptr<TiledMap> map;
  /// The object layer to place; empty: every object layer.
  std::string layer;

  /// How many entities the map placed.
  int placed() const { return placed_; }

  void OnCreate() override;

 private:
  int placed_ = 0;
};

}  // namespace kb
