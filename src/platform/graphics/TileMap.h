#pragma once
// Draws one tile layer of a Tiled map (see TiledMap.h) with the map's bottom-left corner
// at the entity's position: level ground, platforms, decoration. Only the cells the
// camera sees are drawn. Flipped tiles (Tiled's flip bits) are drawn mirrored and turned
// as in the editor: a tile that is not square, turned about its diagonal, lies on its side.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/Renderer.h"

namespace kb {

class TiledMap;
class SpriteSheet;

class TileMap : public Renderer {
 public:
  /// Content path of the Tiled JSON map.
  std::shared_ptr<TiledMap> map;
  /// Name of the tile layer to draw ("" = the first tile layer).
  std::string layer;
  Color color = Color::White();

  /// The world rectangle of a cell (row 0 at the top of the map).
  Rect CellWorldRect(int x, int y) const;
  /// The cell under a world point, or false when the point is outside the map.
  bool WorldToCell(Vec2 world, int& x, int& y) const;

  void OnCreate() override;
  bool WorldBounds(Rect& out) const override;
  void Draw(RenderContext& ctx) override;

 private:
  const void* layer_ = nullptr;  // the TiledLayer drawn
  std::vector<std::shared_ptr<SpriteSheet>> images_;  // per tileset
};

}  // namespace kb
