#pragma once
// The solid ground of a level, read from one tile layer of a Tiled map (the map the
// TileMap renderer draws): level designers draw the ground once. Every non-empty cell
// is solid. The map's bottom-left corner sits at the entity's position, as for TileMap.
//
// Scene data: { "type": "TileMapCollider", "map": "levels/level1.tmj",
//   "layer": "Ground", "outline": true } plus the common collider fields (Collider.h).
//
// With `outline` the cells are merged into one smooth outline per solid region (bodies
// slide along the ground without catching on tile seams; holes inside a region get
// their own outline). Without it, each horizontal run of cells is one box, the better
// shape for thin one-way platforms (with a PlatformEffector on the same entity).

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace kb {

class TiledMap;

class TileMapCollider : public Collider {
 public:
  /// The Tiled JSON map.
  std::shared_ptr<TiledMap> map;
  /// Name of the tile layer ("" = the map's first tile layer).
  std::string layer;
  /// Merged outlines (true) or one box per horizontal run of cells (false).
  bool outline = true;

  /// The merged outlines of the solid cells, counter-clockwise around solid regions, in
  /// the entity's local units (without the offset). Empty when the layer has no cell.
  /// Returns false, with `error` set, when the map or layer is missing.
  bool Outlines(std::vector<std::vector<Vec2>>& loops, std::string& error) const;

 protected:
  bool BuildShapes(ShapeBuilder& builder) const override;
  bool HasOutlineArea() const override { return outline; }
  bool OutlineAreaContainsLocal(Vec2 local) const override;
};

}  // namespace kb
