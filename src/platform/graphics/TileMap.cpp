/*
 * Draws one layer of a tile map and converts between world points and cells. OnCreate picks the
 * layer and loads the tilesets' images in tileset order, and Draw relies on that order to find a
 * tile's image by its tileset's index. World y grows upwards while rows count down from the top,
 * so the conversions flip the row with the map's height. Without a map or a matching layer nothing
 * is drawn.
 */
#include "platform/graphics/TileMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/internal/RenderContext.h"
#include "platform/graphics/TiledMap.h"

namespace kb {

KB_REFLECT(TileMap) {
  t.Base<Renderer>();
  t.Field("map", &TileMap::map);
  t.Field("layer", &TileMap::layer);
  t.Field("color", &TileMap::color);
}

void TileMap::OnCreate() {
  Renderer::OnCreate();
  if (!map) return;
  const std::string where = "entity '" + entity().Path() + "', component 'TileMap'";
  for (const TiledLayer& l : map->layers) {
    // The first tile layer wins when the name is empty or used twice. layer_ points into
    // map->layers, so that vector must not change while this component uses it.
    if (l.kind == TiledLayerKind::Tiles && (layer.empty() || l.name == layer)) {
      layer_ = &l;
      break;
    }
  }
  if (!layer_) Log::Error(where + ", field 'layer': the map " + map->path + " has no tile layer '" + layer + "'");
  for (const TiledTileset& ts : map->tilesets) {
    std::shared_ptr<SpriteSheet> image;
    if (!ts.image.empty()) {
      std::string error;
      image = SpriteSheet::FromImage(engine(), ts.image, error);
      if (!image) Log::Error(where + ": tileset '" + ts.name + "': " + error);
    }
    // A missing or unloadable image is stored as null so that later entries keep their tileset's
    // index.
    images_.push_back(std::move(image));
  }
}

Rect TileMap::CellWorldRect(int x, int y) const {
  if (!map) return {};
  const Rect r = map->CellRect(x, y);
  const Vec2 p = entity().Position();
  return {r.x + p.x, r.y + p.y, r.w, r.h};
}

bool TileMap::WorldToCell(Vec2 world, int& x, int& y) const {
  if (!map) return false;
  const Vec2 cell = map->CellSize();
  const Vec2 local = world - entity().Position();
  // floor rather than a plain cast, because a cast takes -0.5 to 0 and would count a point just
  // left of the map as column 0.
  x = static_cast<int>(std::floor(local.x / cell.x));
  y = map->height - 1 - static_cast<int>(std::floor(local.y / cell.y));
  return x >= 0 && y >= 0 && x < map->width && y < map->height;
}

bool TileMap::WorldBounds(Rect& out) const {
  if (!map || !layer_) return false;
  const Vec2 cell = map->CellSize();
  const Vec2 p = entity().Position();
  out = {p.x, p.y, map->width * cell.x, map->height * cell.y};
  return true;
}

void TileMap::Draw(RenderContext& ctx) {
  const auto* l = static_cast<const TiledLayer*>(layer_);
  if (!map || !l || !l->visible) return;
  const Vec2 cell = map->CellSize();
  // Layer offsets are pixels with y down, so they are scaled to world units and y is negated.
  const Vec2 origin = entity().Position() + Vec2{l->offset.x / map->pixelsPerUnit, -l->offset.y / map->pixelsPerUnit};
  // The cells the view covers.
  const int x0 = std::max(0, static_cast<int>(std::floor((ctx.view.x - origin.x) / cell.x)));
  const int x1 = std::min(l->width - 1, static_cast<int>(std::floor((ctx.view.x + ctx.view.w - origin.x) / cell.x)));
  // The top of the view gives the smallest row. With 10 rows, cells of 1 unit, the origin at 0 and
  // a view from y 2.5 to 6.5, rowTop is 10 - 1 - 6 = 3 and rowBottom is 10 - 1 - 2 = 7.
  const int rowTop = map->height - 1 - static_cast<int>(std::floor((ctx.view.y + ctx.view.h - origin.y) / cell.y));
  const int rowBottom = map->height - 1 - static_cast<int>(std::floor((ctx.view.y - origin.y) / cell.y));
  const int y0 = std::max(0, rowTop), y1 = std::min(l->height - 1, rowBottom);
  Color tint = color;
  tint.a *= l->opacity;
  // Cells sit on one pixel grid anchored at the map's top-left corner: an edge that two
  // cells share is computed once, the same way, so no seam of background shows between.
  const SDL_FPoint corner = ctx.ToWindow({origin.x, origin.y + map->height * cell.y});
  const float ox = std::round(corner.x), oy = std::round(corner.y);
  const float cw = cell.x * ctx.PixelsPerUnit(), ch = cell.y * ctx.PixelsPerUnit();
  auto edgeX = [&](float cells) { return ox + std::round(cells * cw); };
  auto edgeY = [&](float cells) { return oy + std::round(cells * ch); };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(l->width) + static_cast<size_t>(x);
      const std::uint32_t gid = l->gids[i];
      if (gid == 0) continue;
      const TiledTileset* ts = map->TilesetFor(gid);
      if (!ts) continue;
      const auto& image = images_[static_cast<size_t>(ts - map->tilesets.data())];
      SDL_Texture* tex = image ? ctx.TextureOf(image) : nullptr;
      if (!tex) continue;
      int sx, sy, sw, sh;
      ts->SourceRect(gid, sx, sy, sw, sh);
      const std::uint8_t flips = l->flips[i];
      // A tile image larger than its cell grows up and to the right from the cell's
      // bottom-left corner, as in the map editor; turned about its diagonal, a tile that
      // is not square lies on its side there (a tall tile drawn wide).
      float wide = static_cast<float>(sw) / static_cast<float>(map->tileWidth);
      float tall = static_cast<float>(sh) / static_cast<float>(map->tileHeight);
      if (flips & 1) {
        wide = static_cast<float>(sh) / static_cast<float>(map->tileWidth);
        tall = static_cast<float>(sw) / static_cast<float>(map->tileHeight);
      }
      // fy is the cell's bottom edge, counted in rows from the map's top, so a tile 2 cells tall
      // in row 4 spans 3 to 5.
      const float fx = static_cast<float>(x), fy = static_cast<float>(y + 1);
      ctx.RegionPixels(tex, static_cast<float>(image->imageWidth), static_cast<float>(image->imageHeight),
                       static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sx + sw),
                       static_cast<float>(sy + sh), edgeX(fx), edgeY(fy - tall), edgeX(fx + wide), edgeY(fy), tint,
                       SortingLayerIndex(), orderInLayer, CreationIndex(), (flips & 4) != 0, (flips & 2) != 0, (flips & 1) != 0);
    }
  }
}

}  // namespace kb
