#pragma once
// A level map made in the Tiled editor, read from its JSON format (orthogonal maps).
//
// Maps are .tmj/.json or .tmx (XML), tilesets embedded, .tsj/.json or .tsx.
// What is read: tile layers in every encoding Tiled writes (CSV, base64 plain or
// compressed with zlib, gzip or zstd), infinite maps with chunks, object groups (rectangles, ellipses, points, polygons, polylines, tile
// objects) with their custom properties, group layers (flattened, in drawing order),
// and tilesets embedded in the map or kept in external .tsj/.json files.
//
// Coordinates. Tiled counts rows downwards from the top of the map and measures objects
// in pixels from the map's top-left corner. The world's y axis points up. The map is
// placed with its bottom-left corner at the world origin of whatever uses it (the
// TileMap entity's position): cell (x, row) covers the world square
//   [x * tileW, (x + 1) * tileW] x [(height - 1 - row) * tileH, (height - row) * tileH]
// in world units, where tileW = tileWidth / pixelsPerUnit (32 px per unit by default;
// a map property "pixelsPerUnit" overrides it). Row 0 is the top row.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

class Engine;

/// The flip bits Tiled stores in the top of a gid; GidAt() returns gids without them.
constexpr std::uint32_t kTiledFlipHorizontal = 0x80000000u;
constexpr std::uint32_t kTiledFlipVertical = 0x40000000u;
constexpr std::uint32_t kTiledFlipDiagonal = 0x20000000u;
constexpr std::uint32_t kTiledGidMask = 0x0FFFFFFFu;  ///< also drops the hexagonal-rotation bit

/// A custom property: its name, its Tiled type ("string", "int", "float", "bool",
/// "color", "file", "object", "class") and its value as written.
struct TiledProperty {
  std::string name;
  std::string type;
  nlohmann::json value;
};

/// A list of custom properties with typed look-ups that fall back to a default.
struct TiledProperties {
  std::vector<TiledProperty> list;
  const TiledProperty* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  std::string GetString(std::string_view name, std::string fallback = {}) const;
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  int GetInt(std::string_view name, int fallback = 0) const;
  bool GetBool(std::string_view name, bool fallback = false) const;
};

enum class TiledShape { Rectangle, Ellipse, Point, Polygon, Polyline, Tile };

/// An object of an object group. Positions are Tiled pixels from the map's top-left.
struct TiledObject {
  int id = 0;
  std::string name;
  std::string type;  ///< "type" (Tiled 1.8 and older) or "class" (1.9 and newer)
  TiledShape shape = TiledShape::Rectangle;
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  float rotation = 0.0f;  ///< degrees, clockwise as Tiled shows it
  bool visible = true;
  std::uint32_t gid = 0;  ///< tile objects only, flip bits removed
  std::vector<Vec2> points;  ///< polygon/polyline points relative to (x, y), in pixels
  TiledProperties properties;
};

enum class TiledLayerKind { Tiles, Objects, Image };

struct TiledLayer {
  std::string name;
  TiledLayerKind kind = TiledLayerKind::Tiles;
  int width = 0, height = 0;  ///< tile layers: size in cells
  bool visible = true;
  float opacity = 1.0f;
  int startX = 0, startY = 0;  ///< infinite maps: the layer's top-left cell, as Tiled counts
  Vec2 offset;  ///< pixel offset (offsetx, offsety) including those of enclosing groups
  std::vector<std::uint32_t> gids;    ///< row-major from the top row; flip bits removed
  std::vector<std::uint8_t> flips;    ///< the three flip bits of each cell (bit 2 = horizontal)
  std::vector<TiledObject> objects;   ///< object groups
  TiledProperties properties;
};

struct TiledTileset {
  int firstGid = 1;
  std::string name;
  std::string image;  ///< content path of the tileset image ("" for image collections)
  int imageWidth = 0, imageHeight = 0;
  int tileWidth = 0, tileHeight = 0;
  int columns = 0, tileCount = 0;
  int margin = 0, spacing = 0;
  /// Properties of individual tiles (by local id), e.g. "oneWay" on plank tiles.
  std::vector<std::pair<int, TiledProperties>> tileProperties;

  bool Contains(std::uint32_t gid) const {
    return gid >= static_cast<std::uint32_t>(firstGid) &&
           gid < static_cast<std::uint32_t>(firstGid + tileCount);
  }
  /// Pixel rectangle (top-left origin) of a tile of this set in its image.
  void SourceRect(std::uint32_t gid, int& x, int& y, int& w, int& h) const;
  /// Properties of the tile with this gid, or nullptr.
  const TiledProperties* PropertiesOf(std::uint32_t gid) const;
};

class TiledMap {
 public:
  /// Loads a map from a content path; nullptr with `error` ("file: what") on failure.
  static std::shared_ptr<TiledMap> LoadAsset(Engine& engine, const std::string& contentPath,
                                             std::string& error);
  /// Reads and parses a map file (.tmx, or JSON otherwise) through `readText`.
  static std::shared_ptr<TiledMap> ParseFile(
      const std::string& contentPath,
      const std::function<bool(const std::string&, std::string&, std::string&)>& readText, std::string& error);
  /// Parses a map document. `contentPath` locates external tilesets and images; `readText`
  /// reads them (content path in, false with an error out).
  static std::shared_ptr<TiledMap> Parse(
      const nlohmann::json& doc, const std::string& contentPath,
      const std::function<bool(const std::string&, std::string&, std::string&)>& readText,
      std::string& error);

  std::string path;  ///< content path of the map file
  int width = 0, height = 0;        ///< in cells
  /// Infinite maps are cut to the cells their tile layers cover; (originX, originY) is
  /// the top-left covered cell in Tiled's counting (0, 0 for fixed-size maps).
  bool infinite = false;
  int originX = 0, originY = 0;
  int tileWidth = 32, tileHeight = 32;  ///< in pixels
  float pixelsPerUnit = 32.0f;
  std::vector<TiledLayer> layers;     ///< in drawing order, groups flattened
  std::vector<TiledTileset> tilesets;  ///< sorted by firstGid
  TiledProperties properties;
  /// Problems that did not stop the load ("FILE: layer 'Ground': field \"opacity\": ..."):
  /// a field of the wrong kind or out of range took its default. LoadAsset logs them.
  std::vector<std::string> problems;

  /// The first layer with this name, or nullptr.
  const TiledLayer* FindLayer(std::string_view name) const;
  /// The gid of a cell of a tile layer (flip bits removed), 0 when empty, when the
  /// cell is outside the layer or when the layer does not exist. Row 0 is the top.
  std::uint32_t GidAt(std::string_view layer, int x, int y) const;
  static std::uint32_t GidAt(const TiledLayer& layer, int x, int y);
  /// The tileset holding this gid, or nullptr.
  const TiledTileset* TilesetFor(std::uint32_t gid) const;

  /// A cell's size in world units.
  Vec2 CellSize() const { return {tileWidth / pixelsPerUnit, tileHeight / pixelsPerUnit}; }
  /// The world rectangle of a cell, relative to the map's bottom-left corner.
  Rect CellRect(int x, int y) const;
  /// A point in Tiled pixels (from the top-left), in world units from the bottom-left.
  Vec2 PixelToWorld(Vec2 pixels) const;
  /// The outline of an object in world units from the map's bottom-left, counter-
  /// clockwise for rectangles, tiles and ellipses (ellipses as their bounding box); the
  /// written points for polygons and polylines; one point for points. Rotation applied.
  std::vector<Vec2> WorldOutline(const TiledObject& object) const;
};

/// Joins a path relative to the folder of `baseFile` (both content paths) and folds
/// "." and ".." segments. Returns "" when the result would leave the content folder.
std::string JoinContentPath(const std::string& baseFile, const std::string& relative);

}  // namespace kb
