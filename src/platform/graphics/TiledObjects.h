#pragma once
// Places the entities a Tiled map's object layers name, when the scene loads. An object
// whose class (or a "template" text property) names a template ("enemy_swordsman" for
// templates/enemy_swordsman.json, or a content path) creates it where it stands in the
// editor: points at the point; tile objects, rectangles, ellipses and polygons at the
// bottom centre of their bounds. Its other custom properties override fields:
// "EnemyMovement.distanceLeft" = 3, or "Child/Path:Class.field" for a descendant.
//
// Shapes become areas. A rectangle is the area of the template's BoxCollider (size and
// offset), so a designer draws a trigger area in Tiled; a polygon, an ellipse or a turned
// rectangle is the outline of its PolygonCollider (or of its BoxCollider's stand-in: a
// PolygonCollider with the box's other fields, the box switched off), a polyline or a
// polygon the points of its EdgeCollider.
//
// Two classes are the level's own shapes, not templates:
// - "Collider": a static collider on the map entity's physics layer (a "layer" property
//   picks another): a polygon, rectangle or ellipse is a PolygonCollider, or with
//   "oneSided" = true one smooth EdgeCollider loop; a polyline an EdgeCollider strip.
//   Properties without a dot are collider fields ("isTrigger", "friction"...), with a dot
//   fields of further components that the entity gets ("Component.field").
// - "CameraConfiner": a rectangle or polygon that the scene's CameraConfiner keeps the
//   camera inside, replacing the points the scene gives it.
// A shape that makes no outline (fewer than three points, no area, edges that cross) is
// reported with the map, layer and object, and skipped. Objects without a class stay
// shapes for other uses. The map sits as for TileMap: its bottom-left corner at the
// entity's position.
//
// Scene data: { "type": "TiledObjects", "map": "tilemaps/level3.tmx", "layer": "Objects" }

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace kb {

class TiledMap;
struct TiledLayer;
struct TiledObject;

class TiledObjects : public Component {
 public:
  std::shared_ptr<TiledMap> map;
  /// The object layer to place; empty: every object layer.
  std::string layer;

  /// How many entities the map placed (templates and colliders).
  int placed() const { return placed_; }

  void OnCreate() override;

 private:
  bool PlaceTemplate(const TiledLayer& l, const TiledObject& o, const std::string& place);
  bool PlaceCollider(const TiledLayer& l, const TiledObject& o, const std::string& place);
  void ConfineCamera(const TiledLayer& l, const TiledObject& o, const std::string& place);

  int placed_ = 0;
  bool confinerSet_ = false;
};

}  // namespace kb
