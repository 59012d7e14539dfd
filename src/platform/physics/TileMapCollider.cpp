/*
 * Builds collision shapes from the non-empty cells of one tile layer. In outline mode it traces
 * the borders of the solid regions into closed loops and adds them as one-sided chains; otherwise
 * it covers each row with boxes, one per unbroken run of cells. Chains enclose no area in Box2D,
 * so a separate point test looks the cell up in the layer directly. Both modes and the test read
 * cells through SolidGrid, so they agree on what is solid.
 */
#include "platform/physics/TileMapCollider.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/core/Reflection.h"
#include "platform/graphics/TiledMap.h"
#include "platform/physics/internal/ShapeBuilder.h"

namespace kb {

KB_REFLECT(TileMapCollider) {
  t.Base<Collider>();
  t.Field("map", &TileMapCollider::map);
  t.Field("layer", &TileMapCollider::layer);
  t.Field("outline", &TileMapCollider::outline);
}

namespace {

// The solid cells of a tile layer, with y counted upwards from the bottom row.
class SolidGrid {
 public:
  // Keeps a reference, so the layer must outlive the grid.
  SolidGrid(const TiledLayer& l) : layer_(l) {}
  int width() const { return layer_.width; }
  int height() const { return layer_.height; }
  bool At(int x, int y) const {
    // Cells outside the map count as empty, so solid cells at the rim still get border edges and
    // the run scan in BuildShapes stops at the last column.
    if (x < 0 || y < 0 || x >= layer_.width || y >= layer_.height) return false;
    // The layer's rows count downwards: in a map 10 rows high, y = 0 reads row 9.
    return TiledMap::GidAt(layer_, x, layer_.height - 1 - y) != 0;
  }

 private:
  const TiledLayer& layer_;
};

struct Edge {
  int x0, y0, x1, y1;
  bool used = false;
};

// An empty name picks the first tile layer.
const TiledLayer* FindTileLayer(const TiledMap& map, const std::string& name) {
  for (const TiledLayer& l : map.layers)
    if (l.kind == TiledLayerKind::Tiles && (name.empty() || l.name == name)) return &l;
  return nullptr;
}

}  // namespace

bool TileMapCollider::Outlines(std::vector<std::vector<Vec2>>& loops, std::string& error) const {
  loops.clear();
  if (!map) {
    error = "has no map";
    return false;
  }
  const TiledLayer* l = FindTileLayer(*map, layer);
  if (!l) {
    error = layer.empty() ? "the map " + map->path + " has no tile layer"
                          : "the map " + map->path + " has no tile layer '" + layer + "'";
    return false;
  }
  const SolidGrid grid(*l);
  const int w = grid.width();
  // Boundary edges of the solid cells, each with the solid on its left, so the loops
  // run counter-clockwise around solid regions and clockwise around holes.
  std::vector<Edge> edges;
  std::unordered_multimap<std::int64_t, size_t> from;  // start vertex -> edge
  // A row of w cells has w + 1 vertices, hence the stride. With w = 4, vertex (4,0) gets 4 and
  // (0,1) gets 5, so no two share a key.
  auto key = [w](int x, int y) { return static_cast<std::int64_t>(y) * (w + 1) + x; };
  auto add = [&](int x0, int y0, int x1, int y1) {
    from.emplace(key(x0, y0), edges.size());
    edges.push_back({x0, y0, x1, y1});
  };
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < w; ++x) {
      // Only sides facing an empty cell get an edge; a side shared by two solid cells gets none.
      if (!grid.At(x, y)) continue;
      if (!grid.At(x, y - 1)) add(x, y, x + 1, y);
      if (!grid.At(x + 1, y)) add(x + 1, y, x + 1, y + 1);
      if (!grid.At(x, y + 1)) add(x + 1, y + 1, x, y + 1);
      if (!grid.At(x - 1, y)) add(x, y + 1, x, y);
    }

  const Vec2 cell = map->CellSize();
  for (size_t first = 0; first < edges.size(); ++first) {
    if (edges[first].used) continue;
    std::vector<std::pair<int, int>> corners;
    size_t cur = first;
    while (true) {
      Edge& e = edges[cur];
      e.used = true;
      corners.emplace_back(e.x0, e.y0);
      if (e.x1 == edges[first].x0 && e.y1 == edges[first].y0) break;
      // Where two regions touch at a corner, turn left: each region keeps its own loop.
      const int dx = e.x1 - e.x0, dy = e.y1 - e.y0;
      // Left, straight on, right. Heading right, (1,0), these are (0,1), (1,0) and (0,-1).
      const std::pair<int, int> preference[3] = {{-dy, dx}, {dx, dy}, {dy, -dx}};
      size_t next = edges.size();
      auto range = from.equal_range(key(e.x1, e.y1));
      for (const auto& [ndx, ndy] : preference) {
        for (auto it = range.first; it != range.second && next == edges.size(); ++it) {
          const Edge& n = edges[it->second];
          if (!n.used && n.x1 - n.x0 == ndx && n.y1 - n.y0 == ndy) next = it->second;
        }
        if (next != edges.size()) break;
      }
      if (next == edges.size()) break;  // cannot happen for a closed boundary
      cur = next;
    }
    // Keep the corners only.
    std::vector<Vec2> loop;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
      const auto [px, py] = corners[(i + n - 1) % n];
      const auto [cx, cy] = corners[i];
      const auto [nx, ny] = corners[(i + 1) % n];
      // The cross product of the steps in and out is zero on a straight run. A row of three cells
      // has 8 border edges but keeps 4 corners.
      if ((cx - px) * (ny - cy) - (cy - py) * (nx - cx) == 0) continue;  // straight on
      loop.push_back({static_cast<float>(cx) * cell.x, static_cast<float>(cy) * cell.y});
    }
    if (loop.size() >= 3) loops.push_back(std::move(loop));
  }
  return true;
}

bool TileMapCollider::OutlineAreaContainsLocal(Vec2 local) const {
  if (!map) return false;
  const TiledLayer* l = FindTileLayer(*map, layer);
  if (!l) return false;
  const Vec2 cell = map->CellSize();
  // BuildShapes adds the offset to its shapes, so it is taken off here to get back to map
  // coordinates.
  const Vec2 q = local - offset;
  // Rounds down rather than towards zero: -0.2 must become cell -1, which is empty, and not cell
  // 0.
  return SolidGrid(*l).At(static_cast<int>(std::floor(q.x / cell.x)), static_cast<int>(std::floor(q.y / cell.y)));
}

bool TileMapCollider::BuildShapes(ShapeBuilder& builder) const {
  if (outline) {
    std::vector<std::vector<Vec2>> loops;
    std::string error;
    if (!Outlines(loops, error)) return builder.Fail(error);
    for (auto& loop : loops) {
      for (Vec2& p : loop) p += offset;
      // The loops keep the solid on their left, and a one-sided chain collides on its right, so
      // the surface faces the empty cells.
      if (!builder.AddEdges(loop, /*loop=*/true, /*oneSided=*/true)) return false;
    }
    return true;
  }
  if (!map) return builder.Fail("has no map");
  const TiledLayer* l = FindTileLayer(*map, layer);
  if (!l) return builder.Fail("the map " + map->path + " has no tile layer '" + layer + "'");
  const SolidGrid grid(*l);
  const Vec2 cell = map->CellSize();
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width();) {
      if (!grid.At(x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (grid.At(end, y)) ++end;
      const Vec2 size{static_cast<float>(end - x) * cell.x, cell.y};
      // A run over x = 2 to 4 in row 0 with 1 by 1 cells has end = 5, size (3,1) and centre
      // (3.5,0.5).
      const Vec2 centre{static_cast<float>(x) * cell.x + size.x * 0.5f, (static_cast<float>(y) + 0.5f) * cell.y};
      if (!builder.AddBox(centre + offset, size)) return false;
      x = end;
    }
  return true;
}

}  // namespace kb
