/*
 * Turns a Tiled map, JSON or XML, into a TiledMap and answers questions about its tiles,
 * properties and geometry. LoadAsset and ParseFile both end in Parse, which fills the map through
 * one Parser: the header first, then tilesets, then layers, and for an infinite map a last step
 * that puts the tile layers on one grid. XML is converted to JSON beforehand, so one reader serves
 * both. Structural errors end the load, while lesser ones are collected in problems and logged by
 * LoadAsset.
 */
#include "platform/graphics/TiledMap.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/internal/TiledXml.h"

#include <zlib.h>
#include <zstd.h>

namespace kb {

namespace {

using json = nlohmann::json;

// Collects 6 bits per character and emits a byte once 8 or more are waiting. For "TW" the values
// 19 and 22 make 1238 in 12 bits; shifting out the 4 spare bits gives 77. Padding, spaces and line
// breaks are skipped wherever they stand, any other foreign character fails the decode, and
// leftover bits at the end are dropped.
bool DecodeBase64(const std::string& in, std::vector<std::uint8_t>& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  unsigned buffer = 0;
  int bits = 0;
  for (char c : in) {
    if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
    const int v = value(c);
    if (v < 0) return false;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  return true;
}

// Unpacks tile data Tiled compressed with "zlib", "gzip" or "zstd" into exactly
// `expected` bytes; anything shorter, longer or damaged is an error.
bool Decompress(const std::string& method, const std::vector<std::uint8_t>& in, size_t expected,
                std::vector<std::uint8_t>& out, std::string& why) {
  out.assign(expected, 0);
  if (method == "zlib" || method == "gzip") {
    z_stream z{};
    if (inflateInit2(&z, method == "gzip" ? 15 + 16 : 15) != Z_OK) {
      why = "cannot start " + method;
      return false;
    }
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // out already has its full size, so Z_FINISH can decode everything in one call. Success needs
    // both the end of the stream and the exact byte count: a 10 by 10 layer must give 400 bytes.
    const int rc = inflate(&z, Z_FINISH);
    const size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    if (rc == Z_STREAM_END && produced == expected) return true;
    if (rc == Z_BUF_ERROR && z.avail_out == 0) why = "the " + method + " data holds more cells than the layer";
    else if (rc == Z_BUF_ERROR || (rc == Z_STREAM_END && produced < expected)) why = "the " + method + " data is cut short";
    else why = "the " + method + " data is broken";
    return false;
  }
  if (method == "zstd") {
    // A frame may state its unpacked size. A wrong one is refused here before anything is decoded;
    // a frame that does not state it is judged below by what comes out.
    const unsigned long long size = ZSTD_getFrameContentSize(in.data(), in.size());
    if (size == ZSTD_CONTENTSIZE_ERROR) {
      why = "the zstd data is broken";
      return false;
    }
    if (size != ZSTD_CONTENTSIZE_UNKNOWN && size != expected) {
      why = "the zstd data holds " + std::to_string(size / 4) + " cells, expected " + std::to_string(expected / 4);
      return false;
    }
    // The spare byte lets data that is one byte too long decode and then fail the size check
    // below; for anything longer ZSTD_decompress returns an error.
    std::vector<std::uint8_t> room(expected + 1);
    const size_t got = ZSTD_decompress(room.data(), room.size(), in.data(), in.size());
    if (ZSTD_isError(got)) {
      why = std::string("the zstd data is broken (") + ZSTD_getErrorName(got) + ")";
      return false;
    }
    if (got != expected) {
      why = "the zstd data holds " + std::to_string(got / 4) + " cells, expected " + std::to_string(expected / 4);
      return false;
    }
    std::copy(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(expected), out.begin());
    return true;
  }
  why = "unknown compression '" + method + "' (Tiled writes zlib, gzip or zstd)";
  return false;
}

// Sizes beyond these are not maps anyone draws; they would only overflow the arithmetic.
constexpr int kMaxCells = 1 << 16;       // per side of a map or layer
constexpr int kMaxTilePixels = 1 << 12;  // per side of a tile, margins and spacing
constexpr int kMaxTiles = 1 << 24;       // tiles in a tileset
constexpr float kMaxPixels = 1e8f;       // object coordinates and sizes

// Reads one map document into map and carries the context that messages need. It holds references
// to the map and to the reader function, so it must not outlive the Parse call that makes it. map,
// readText and error have to stay the first three members, because Parse initialises them by
// position.
struct Parser {
  TiledMap& map;
  const std::function<bool(const std::string&, std::string&, std::string&)>& readText;
  std::string error;
  std::string place;  // "layer 'Ground'", "tileset 'tiles'", ... for problems
  std::string file;   // the file being read: the map, or an external tileset

  // Keeps the first error, since that one is closest to the cause and callers further out may fail
  // again afterwards. The false it returns lets a caller report and leave in one statement.
  bool Fail(const std::string& what) {
    if (error.empty()) error = map.path + ": " + what;
    return false;
  }

  // A field of the wrong kind is a problem and takes its default; the load goes on.
  void Problem(const std::string& key, const std::string& message) {
    map.problems.push_back((file.empty() ? map.path : file) + ": " + (place.empty() ? "" : place + ": ") + "field \"" +
                           key + "\": " + message);
  }
  JsonObject Keys(const json& j) {
    return JsonObject(j, [this](const std::string& key, const std::string& message) { Problem(key, message); });
  }
  int IntOf(const json& j, const char* key, int fallback = 0, int lo = INT_MIN, int hi = INT_MAX) {
    int out = fallback;
    Keys(j).Int(key, out, lo, hi);
    return out;
  }
  float FloatOf(const json& j, const char* key, float fallback = 0.0f, float lo = -kMaxPixels, float hi = kMaxPixels) {
    float out = fallback;
    Keys(j).Float(key, out, lo, hi);
    return out;
  }
  bool BoolOf(const json& j, const char* key, bool fallback) {
    bool out = fallback;
    Keys(j).Bool(key, out);
    return out;
  }
  std::string StringOf(const json& j, const char* key) {
    std::string out;
    Keys(j).String(key, out);
    return out;
  }

  // A property without a type counts as "string", and one without a value holds JSON null, which
  // GetString, GetInt and GetBool answer with their fallback. Entries that are no objects are
  // reported and skipped; duplicates are kept in file order.
  TiledProperties ReadProperties(const json& j) {
    TiledProperties out;
    const json* list = Keys(j).Array("properties");
    if (!list) return out;
    for (const json& p : *list) {
      if (!p.is_object()) {
        Problem("properties", "a property is an object {\"name\", \"type\", \"value\"}, found " + DescribeJson(p));
        continue;
      }
      TiledProperty property{StringOf(p, "name"), "string", p.value("value", json())};
      Keys(p).String("type", property.type);
      out.list.push_back(std::move(property));
    }
    return out;
  }

  // The parameter file is the content path that the image path is relative to: the tileset's own
  // file when it is external, the map when it is embedded. It hides the member of the same name,
  // which serves messages.
  bool ReadTileset(const json& j, int firstGid, const std::string& file, TiledTileset& ts) {
    ts.firstGid = firstGid;
    ts.name = StringOf(j, "name");
    place = "tileset '" + ts.name + "'";
    ts.tileWidth = IntOf(j, "tilewidth", 0, 0, kMaxTilePixels);
    ts.tileHeight = IntOf(j, "tileheight", 0, 0, kMaxTilePixels);
    ts.columns = IntOf(j, "columns", 0, 0, kMaxTiles);
    ts.tileCount = IntOf(j, "tilecount", 0, 0, kMaxTiles);
    ts.margin = IntOf(j, "margin", 0, 0, kMaxTilePixels);
    ts.spacing = IntOf(j, "spacing", 0, 0, kMaxTilePixels);
    ts.imageWidth = IntOf(j, "imagewidth", 0, 0, kMaxTiles);
    ts.imageHeight = IntOf(j, "imageheight", 0, 0, kMaxTiles);
    if (const std::string image = StringOf(j, "image"); !image.empty()) {
      ts.image = JoinContentPath(file, image);
      if (ts.image.empty()) return Fail("tileset '" + ts.name + "': image " + image + " lies outside the content folder");
    }
    if (ts.tileWidth <= 0 || ts.tileHeight <= 0)
      return Fail("tileset '" + ts.name + "': tilewidth and tileheight must be positive");
    // Derived when no column count is given. The last column has no spacing after it, so one
    // spacing is added back: an image 144 wide with margin 1, spacing 2 and tiles 16 wide gives
    // (144 - 2 + 2) / 18 = 8. The size check above keeps the divisor positive.
    if (ts.columns <= 0 && ts.imageWidth > 0)
      ts.columns = (ts.imageWidth - 2 * ts.margin + ts.spacing) / (ts.tileWidth + ts.spacing);
    if (ts.columns <= 0 && !ts.image.empty()) {
      Problem("columns", "the tileset has no column of tiles (set \"columns\" or \"imagewidth\"); taking 1");
      ts.columns = 1;
    }
    if (const json* tiles = Keys(j).Array("tiles")) {
      for (const json& t : *tiles) {
        if (!t.is_object()) {
          Problem("tiles", "a tile is an object {\"id\", \"properties\"}, found " + DescribeJson(t));
          continue;
        }
        TiledProperties props = ReadProperties(t);
        if (!props.list.empty()) ts.tileProperties.emplace_back(IntOf(t, "id", 0, 0, kMaxTiles), std::move(props));
      }
    }
    place.clear();
    return true;
  }

  bool ReadTilesets(const json& doc) {
    auto it = doc.find("tilesets");
    if (it == doc.end()) return true;
    if (!it->is_array()) return Fail("\"tilesets\" must be a list");
    for (const json& ref : *it) {
      if (!ref.is_object()) return Fail("a tileset must be a JSON object, found " + DescribeJson(ref));
      // gid 0 means an empty cell, so numbering starts at 1. The upper limit leaves room for
      // kMaxTiles tiles under the gid mask, so firstGid plus a tile count cannot run into the flip
      // bits.
      const int firstGid = IntOf(ref, "firstgid", 1, 1, static_cast<int>(kTiledGidMask) - kMaxTiles);
      TiledTileset ts;
      if (const std::string source = StringOf(ref, "source"); !source.empty()) {
        const std::string file = JoinContentPath(map.path, source);
        if (file.empty()) return Fail("tileset " + source + " lies outside the content folder");
        std::string text, err;
        if (!readText(file, text, err)) return Fail("tileset " + source + ": " + err);
        json tsDoc;
        std::string parseError;
        if (EndsWithXml(file)) {
          if (!TiledXmlToJson(text, tsDoc, parseError)) return Fail("tileset " + source + ": " + parseError);
        } else if (!ParseJson(text, tsDoc, parseError) || !tsDoc.is_object())
          return Fail("tileset " + source + " is not a Tiled JSON tileset (export it as .tsj)" +
                      (parseError.empty() ? "" : ": " + parseError));
        // While the member is set, problems name the external tileset instead of the map. It is
        // cleared before the result is tested, so later messages name the map again.
        this->file = file;
        const bool read = ReadTileset(tsDoc, firstGid, file, ts);
        this->file.clear();
        if (!read) return false;
      } else if (!ReadTileset(ref, firstGid, map.path, ts)) {
        return false;
      }
      map.tilesets.push_back(std::move(ts));
    }
    // TilesetFor depends on ascending firstGid. TileMap pairs its images with tilesets by index,
    // so the order has to be final before the map is handed out.
    std::sort(map.tilesets.begin(), map.tilesets.end(),
              [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
    return true;
  }

  // Reads one block of cells ("data" of a layer or of a chunk) into `raw`.
  bool ReadGids(const json& j, const std::string& where, size_t cells, std::vector<std::uint32_t>& raw) {
    raw.clear();
    auto data = j.find("data");
    if (data == j.end()) return Fail(where + " has no \"data\"");
    if (data->is_array()) {
      raw.reserve(data->size());
      for (const json& v : *data) {
        long long gid = 0;
        std::string why;
        if (!JsonRead::Int(v, gid, why, 0, 0xFFFFFFFFll))
          return Fail(where + ": tile data must be 32-bit gids: " + why);
        raw.push_back(static_cast<std::uint32_t>(gid));
      }
    } else if (data->is_string()) {
      std::vector<std::uint8_t> bytes;
      if (!DecodeBase64(data->get<std::string>(), bytes)) return Fail(where + ": broken base64 tile data");
      // Compression applies only to the text form. The unpacked size is known in advance, 4 bytes
      // for each cell, so a 16 by 16 chunk must unpack to 1024 bytes.
      if (const std::string method = compression; !method.empty()) {
        std::vector<std::uint8_t> plain;
        std::string why;
        if (!Decompress(method, bytes, cells * 4, plain, why)) return Fail(where + ": " + why);
        bytes.swap(plain);
      }
      if (bytes.size() % 4 != 0) return Fail(where + ": broken base64 tile data");
      // Each gid is stored low byte first. The top byte is widened before its shift because 128 or
      // more shifted by 24 does not fit an int. Bytes 5, 0, 0, 128 give 0x80000005, tile 5 with
      // the topmost flip bit set.
      for (size_t i = 0; i < bytes.size(); i += 4)
        raw.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (static_cast<std::uint32_t>(bytes[i + 3]) << 24));
    } else {
      return Fail(where + ": \"data\" must be a list or a base64 text");
    }
    if (raw.size() != cells)
      return Fail(where + " has " + std::to_string(raw.size()) + " cells, expected " + std::to_string(cells));
    return true;
  }
  std::string compression;  // of the layer being read

  // Splits each raw gid into two parallel arrays: the tile number in gids and the top three bits
  // in flips, where 4 mirrors across, 2 mirrors up and down and 1 turns about the diagonal.
  // 0x80000005 becomes gid 5 with flips 4. Layers of an infinite map must come in chunks, those of
  // a finite map in one block.
  bool ReadTileData(const json& j, TiledLayer& layer) {
    const std::string where = "layer '" + layer.name + "'";
    compression = StringOf(j, "compression");
    std::vector<std::uint32_t> raw;
    if (const auto chunks = j.find("chunks"); chunks != j.end()) {
      if (!map.infinite) return Fail(where + " has chunks but the map is not infinite");
      if (!chunks->is_array()) return Fail(where + ": \"chunks\" must be a list");
      // The layer's own bounds, as Tiled writes them; every chunk lies inside.
      layer.startX = IntOf(j, "startx", 0, -kMaxCells, kMaxCells);
      layer.startY = IntOf(j, "starty", 0, -kMaxCells, kMaxCells);
      const size_t cells = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
      layer.gids.assign(cells, 0);
      layer.flips.assign(cells, 0);
      for (const json& c : *chunks) {
        if (!c.is_object()) return Fail(where + ": a chunk must be a JSON object, found " + DescribeJson(c));
        const int cx = IntOf(c, "x", 0, -kMaxCells, kMaxCells), cy = IntOf(c, "y", 0, -kMaxCells, kMaxCells);
        const int cw = IntOf(c, "width", 0, 0, kMaxCells), ch = IntOf(c, "height", 0, 0, kMaxCells);
        const std::string chunkWhere = where + ", chunk at (" + std::to_string(cx) + ", " + std::to_string(cy) + ")";
        if (cw <= 0 || ch <= 0) return Fail(chunkWhere + ": width and height must be positive");
        // This check keeps the index below inside gids and flips. Chunks may have negative
        // coordinates, so they are compared with the layer's start rather than with 0.
        if (cx < layer.startX || cy < layer.startY || cx + cw > layer.startX + layer.width ||
            cy + ch > layer.startY + layer.height)
          return Fail(chunkWhere + " lies outside the layer (" + std::to_string(layer.width) + "x" +
                      std::to_string(layer.height) + " cells from (" + std::to_string(layer.startX) + ", " +
                      std::to_string(layer.startY) + "))");
        if (!ReadGids(c, chunkWhere, static_cast<size_t>(cw) * static_cast<size_t>(ch), raw)) return false;
        for (int y = 0; y < ch; ++y)
          for (int x = 0; x < cw; ++x) {
            const std::uint32_t g = raw[static_cast<size_t>(y) * static_cast<size_t>(cw) + static_cast<size_t>(x)];
            // Chunk coordinates are made relative to the layer's start. With startX and startY -16
            // and width 32, cell (3, 2) of the chunk at (0, -16) lands in row 2, column 19, which
            // is index 2 * 32 + 19 = 83.
            const size_t i = static_cast<size_t>(cy - layer.startY + y) * static_cast<size_t>(layer.width) +
                             static_cast<size_t>(cx - layer.startX + x);
            layer.gids[i] = g & kTiledGidMask;
            layer.flips[i] = static_cast<std::uint8_t>(g >> 29);
          }
      }
      return true;
    }
    if (map.infinite) return Fail(where + ": an infinite map keeps its tiles in \"chunks\"");
    const size_t cells = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    if (!ReadGids(j, where, cells, raw)) return false;
    layer.gids.resize(cells);
    layer.flips.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
      layer.gids[i] = raw[i] & kTiledGidMask;
      layer.flips[i] = static_cast<std::uint8_t>(raw[i] >> 29);
    }
    return true;
  }

  // An infinite map is cut to the cells its tile layers cover: every tile layer is laid
  // on one grid from the top-left covered cell, which becomes the map's origin.
  void SettleInfinite() {
    // x1 and y1 lie one past the last cell. Layers without cells are passed over, or their start
    // could stretch the grid. One layer over columns -16 to 15 and another over 0 to 47 give x0 =
    // -16 and x1 = 48, a width of 64.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const TiledLayer& l : map.layers) {
      if (l.kind != TiledLayerKind::Tiles || l.width == 0 || l.height == 0) continue;
      x0 = std::min(x0, l.startX);
      y0 = std::min(y0, l.startY);
      x1 = std::max(x1, l.startX + l.width);
      y1 = std::max(y1, l.startY + l.height);
    }
    if (x0 == INT_MAX) x0 = y0 = 0, x1 = y1 = 1;
    map.originX = x0;
    map.originY = y0;
    map.width = x1 - x0;
    map.height = y1 - y0;
    for (TiledLayer& l : map.layers) {
      if (l.kind != TiledLayerKind::Tiles) continue;
      // Each tile layer is copied into a zeroed grid of the map's size, so one index means the
      // same cell in all of them. With x0 = -16, a layer starting at column 0 has its first column
      // moved to 16. The layer's old size and start are needed during the copy and are replaced
      // only afterwards.
      std::vector<std::uint32_t> gids(static_cast<size_t>(map.width) * static_cast<size_t>(map.height), 0);
      std::vector<std::uint8_t> flips(gids.size(), 0);
      for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
          const size_t from = static_cast<size_t>(y) * static_cast<size_t>(l.width) + static_cast<size_t>(x);
          const size_t to = static_cast<size_t>(l.startY - y0 + y) * static_cast<size_t>(map.width) +
                            static_cast<size_t>(l.startX - x0 + x);
          gids[to] = l.gids[from];
          flips[to] = l.flips[from];
        }
      l.gids.swap(gids);
      l.flips.swap(flips);
      l.width = map.width;
      l.height = map.height;
      l.startX = x0;
      l.startY = y0;
    }
  }

  TiledObject ReadObject(const json& o) {
    TiledObject obj;
    if (!o.is_object()) {
      Problem("objects", "an object is a JSON object, found " + DescribeJson(o));
      return obj;
    }
    obj.id = IntOf(o, "id", 0, 0);
    obj.name = StringOf(o, "name");
    // A wrong field names the object it belongs to, as Tiled lists it.
    const std::string layerPlace = place;
    place = layerPlace + (layerPlace.empty() ? "" : ", ") + "object " + std::to_string(obj.id) +
            (obj.name.empty() ? "" : " '" + obj.name + "'");
    obj.type = StringOf(o, "type");
    if (obj.type.empty()) obj.type = StringOf(o, "class");
    obj.x = FloatOf(o, "x");
    obj.y = FloatOf(o, "y");
    obj.width = FloatOf(o, "width");
    obj.height = FloatOf(o, "height");
    obj.rotation = FloatOf(o, "rotation", 0.0f, -36000.0f, 36000.0f);
    obj.visible = BoolOf(o, "visible", true);
    obj.properties = ReadProperties(o);
    auto readPoints = [&](const json& list) {
      for (const json& p : list) {
        if (p.is_object()) obj.points.push_back({FloatOf(p, "x"), FloatOf(p, "y")});
        else Problem("points", "a point is {\"x\", \"y\"}, found " + DescribeJson(p));
      }
    };
    long long gid = 0;
    std::string why;
    if (auto g = o.find("gid"); g != o.end() && !JsonRead::Int(*g, gid, why, 0, 0xFFFFFFFFll)) Problem("gid", why);
    // The first match decides the shape, in the order gid, polygon, polyline, point, ellipse; with
    // none of them the shape keeps its default. A tile object's flip bits are masked off and not
    // stored.
    if (gid > 0) {
      obj.shape = TiledShape::Tile;
      obj.gid = static_cast<std::uint32_t>(gid) & kTiledGidMask;
    } else if (auto p = o.find("polygon"); p != o.end() && p->is_array()) {
      obj.shape = TiledShape::Polygon;
      readPoints(*p);
    } else if (auto l = o.find("polyline"); l != o.end() && l->is_array()) {
      obj.shape = TiledShape::Polyline;
      readPoints(*l);
    } else if (BoolOf(o, "point", false)) {
      obj.shape = TiledShape::Point;
    } else if (BoolOf(o, "ellipse", false)) {
      obj.shape = TiledShape::Ellipse;
    }
    place = layerPlace;
    return obj;
  }

  // Groups are flattened: their children go into map.layers in place of the group, with the
  // offsets of all enclosing groups added up. A group at (32, 0) holding a layer at (0, 16) gives
  // that layer (32, 16). Layers keep their file order, which FindLayer and TileMap use to settle
  // equal names.
  bool ReadLayers(const json& list, Vec2 offset) {
    if (!list.is_array()) return Fail("\"layers\" must be a list");
    for (const json& j : list) {
      if (!j.is_object()) return Fail("a layer must be a JSON object, found " + DescribeJson(j));
      const std::string type = StringOf(j, "type");
      const Vec2 layerOffset = offset + Vec2{FloatOf(j, "offsetx"), FloatOf(j, "offsety")};
      if (type == "group") {
        if (auto inner = j.find("layers"); inner != j.end() && !ReadLayers(*inner, layerOffset)) return false;
        continue;
      }
      TiledLayer layer;
      layer.name = StringOf(j, "name");
      place = "layer '" + layer.name + "'";
      layer.visible = BoolOf(j, "visible", true);
      layer.opacity = FloatOf(j, "opacity", 1.0f, 0.0f, 1.0f);
      layer.offset = layerOffset;
      layer.properties = ReadProperties(j);
      if (type == "tilelayer") {
        layer.kind = TiledLayerKind::Tiles;
        layer.width = IntOf(j, "width", map.width, 0, kMaxCells);
        layer.height = IntOf(j, "height", map.height, 0, kMaxCells);
        if (layer.width < 0 || layer.height < 0) return Fail("layer '" + layer.name + "' has a negative size");
        if (!ReadTileData(j, layer)) return false;
      } else if (type == "objectgroup") {
        layer.kind = TiledLayerKind::Objects;
        if (const json* objs = Keys(j).Array("objects"))
          for (const json& o : *objs) layer.objects.push_back(ReadObject(o));
      } else if (type == "imagelayer") {
        layer.kind = TiledLayerKind::Image;
      } else {
        return Fail("layer '" + layer.name + "' has an unknown type '" + type + "'");
      }
      place.clear();
      map.layers.push_back(std::move(layer));
    }
    return true;
  }
};

}  // namespace

// ---- properties -----------------------------------------------------------------------

const TiledProperty* TiledProperties::Find(std::string_view name) const {
  // The first of several equal names wins. The pointer refers into list and must not be kept
  // across a change to it.
  for (const TiledProperty& p : list)
    if (p.name == name) return &p;
  return nullptr;
}
std::string TiledProperties::GetString(std::string_view name, std::string fallback) const {
  const TiledProperty* p = Find(name);
  return p && p->value.is_string() ? p->value.get<std::string>() : fallback;
}
float TiledProperties::GetFloat(std::string_view name, float fallback) const {
  const TiledProperty* p = Find(name);
  float out = fallback;
  std::string why;
  return p && JsonRead::Float(p->value, out, why) ? out : fallback;
}
int TiledProperties::GetInt(std::string_view name, int fallback) const {
  const TiledProperty* p = Find(name);
  if (!p || !p->value.is_number()) return fallback;
  double d = 0.0;
  std::string why;
  // The range is tested before rounding, since a value outside int could not be converted. lround
  // takes 2.5 to 3 and -2.5 to -3.
  if (!JsonRead::Double(p->value, d, why) || d < INT_MIN || d > INT_MAX) return fallback;
  return static_cast<int>(std::lround(d));
}
bool TiledProperties::GetBool(std::string_view name, bool fallback) const {
  const TiledProperty* p = Find(name);
  return p && p->value.is_boolean() ? p->value.get<bool>() : fallback;
}

// ---- tilesets -------------------------------------------------------------------------

void TiledTileset::SourceRect(std::uint32_t gid, int& x, int& y, int& w, int& h) const {
  // gid must belong to this tileset, as it does when TilesetFor chose it; a smaller one makes
  // local negative. With firstGid 101, gid 111, 8 columns, tiles of 32, margin 1 and spacing 2,
  // local is 10, so the tile is in column 2, row 1 and its corner is (1 + 2 * 34, 1 + 1 * 34) =
  // (69, 35).
  const int local = static_cast<int>(gid) - firstGid;
  const int cols = std::max(1, columns);
  x = margin + (local % cols) * (tileWidth + spacing);
  y = margin + (local / cols) * (tileHeight + spacing);
  w = tileWidth;
  h = tileHeight;
}

const TiledProperties* TiledTileset::PropertiesOf(std::uint32_t gid) const {
  const int local = static_cast<int>(gid) - firstGid;
  for (const auto& [id, props] : tileProperties)
    if (id == local) return &props;
  return nullptr;
}

// ---- the map --------------------------------------------------------------------------

std::shared_ptr<TiledMap> TiledMap::LoadAsset(Engine& engine, const std::string& contentPath, std::string& error) {
  Assets& assets = engine.assets();
  auto readText = [&assets](const std::string& p, std::string& out, std::string& err) { return assets.ReadText(p, out, err); };
  std::shared_ptr<TiledMap> map;
  // A JSON map the start read ahead is not parsed twice.
  if (json doc; !EndsWithXml(contentPath) && assets.TakeReadAhead(contentPath, doc))
    map = Parse(doc, contentPath, readText, error);
  else
    map = ParseFile(contentPath, readText, error);
  // Problems leave the map usable, so they are only logged. When the load fails there is no map,
  // and the caller gets just error.
  if (map)
    for (const std::string& problem : map->problems) Log::Error(problem);
  return map;
}

std::shared_ptr<TiledMap> TiledMap::ParseFile(
    const std::string& contentPath,
    const std::function<bool(const std::string&, std::string&, std::string&)>& readText, std::string& error) {
  std::string text;
  if (!readText(contentPath, text, error)) return nullptr;
  json doc;
  if (EndsWithXml(contentPath)) {
    if (!TiledXmlToJson(text, doc, error)) {
      error = contentPath + ": " + error;
      return nullptr;
    }
  } else if (std::string why; !ParseJson(text, doc, why)) {
    error = contentPath + ": " + why + " (save the map from Tiled as .tmx or JSON)";
    return nullptr;
  }
  return Parse(doc, contentPath, readText, error);
}

std::shared_ptr<TiledMap> TiledMap::Parse(
    const nlohmann::json& doc, const std::string& contentPath,
    const std::function<bool(const std::string&, std::string&, std::string&)>& readText, std::string& error) {
  auto map = std::make_shared<TiledMap>();
  map->path = contentPath;
  Parser parser{*map, readText, {}};
  // The parser's own error is more exact and wins over what, which is why the calls after
  // ReadTilesets and ReadLayers can pass an empty text.
  auto fail = [&](const std::string& what) {
    error = parser.error.empty() ? contentPath + ": " + what : parser.error;
    return nullptr;
  };
  if (!doc.is_object() || parser.StringOf(doc, "type") != "map")
    return fail("not a Tiled map (\"type\": \"map\" is missing)");
  const std::string orientation = parser.StringOf(doc, "orientation");
  if (!orientation.empty() && orientation != "orthogonal")
    return fail("only orthogonal maps are supported, this one is " + orientation);
  map->infinite = parser.BoolOf(doc, "infinite", false);
  map->width = parser.IntOf(doc, "width", 0, 0, kMaxCells);
  map->height = parser.IntOf(doc, "height", 0, 0, kMaxCells);
  // An infinite map's size is provisional until SettleInfinite computes it from the layers.
  // Setting it to 1 gets such a map past the positive check below.
  if (map->infinite && map->width <= 0) map->width = 1;
  if (map->infinite && map->height <= 0) map->height = 1;
  map->tileWidth = parser.IntOf(doc, "tilewidth", 32, 0, kMaxTilePixels);
  map->tileHeight = parser.IntOf(doc, "tileheight", 32, 0, kMaxTilePixels);
  if (map->width <= 0 || map->height <= 0 || map->tileWidth <= 0 || map->tileHeight <= 0)
    return fail("width, height, tilewidth and tileheight must be positive (and at most " + std::to_string(kMaxCells) +
                " cells, " + std::to_string(kMaxTilePixels) + " pixels)");
  map->properties = parser.ReadProperties(doc);
  // Taken from the map's own custom property, 32 when absent. Pixel coordinates are divided by it,
  // so zero and negative values are refused.
  map->pixelsPerUnit = map->properties.GetFloat("pixelsPerUnit", 32.0f);
  if (map->pixelsPerUnit > 1e5f) return fail("the property pixelsPerUnit must be at most 100000");
  if (map->pixelsPerUnit <= 0.0f) return fail("the property pixelsPerUnit must be positive");
  if (!parser.ReadTilesets(doc)) return fail("");
  if (auto layers = doc.find("layers"); layers != doc.end() && !parser.ReadLayers(*layers, {})) return fail("");
  if (map->infinite) parser.SettleInfinite();
  return map;
}

const TiledLayer* TiledMap::FindLayer(std::string_view name) const {
  for (const TiledLayer& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

std::uint32_t TiledMap::GidAt(const TiledLayer& layer, int x, int y) {
  // Outside the layer and on layers of other kinds the answer is 0, the same as for an empty cell,
  // so callers may probe past the edges.
  if (layer.kind != TiledLayerKind::Tiles || x < 0 || y < 0 || x >= layer.width || y >= layer.height) return 0;
  return layer.gids[static_cast<size_t>(y) * static_cast<size_t>(layer.width) + static_cast<size_t>(x)];
}

std::uint32_t TiledMap::GidAt(std::string_view layer, int x, int y) const {
  const TiledLayer* l = FindLayer(layer);
  return l ? GidAt(*l, x, y) : 0;
}

// Relies on tilesets being sorted: the last one starting at or below gid is the candidate. With
// first gids 1 and 65, gid 70 picks the second. Contains then has the final say, and gid 0 finds
// none because first gids start at 1.
const TiledTileset* TiledMap::TilesetFor(std::uint32_t gid) const {
  const TiledTileset* found = nullptr;
  for (const TiledTileset& ts : tilesets)
    if (gid >= static_cast<std::uint32_t>(ts.firstGid)) found = &ts;
  return found && found->Contains(gid) ? found : nullptr;
}

// The rectangle is relative to the map's bottom-left corner. Rows count from the top, so with 10
// rows, row 0 starts 9 cells up and row 9 at 0. Cells outside the map are not refused.
Rect TiledMap::CellRect(int x, int y) const {
  const Vec2 cell = CellSize();
  return {x * cell.x, (height - 1 - y) * cell.y, cell.x, cell.y};
}

// Shifts by the origin that an infinite map was cut to, then turns y over so it grows upwards.
// With 10 rows of 32 pixels, 32 pixels per unit and an origin of 0, pixel (64, 32) becomes (2,
// (320 - 32) / 32) = (2, 9).
Vec2 TiledMap::PixelToWorld(Vec2 pixels) const {
  const float px = pixels.x - static_cast<float>(originX * tileWidth);
  const float py = pixels.y - static_cast<float>(originY * tileHeight);
  return {px / pixelsPerUnit, (static_cast<float>(height * tileHeight) - py) / pixelsPerUnit};
}

// Builds the corners around the object's own anchor, rotates them about it and only then converts
// to world units, so the rotation happens in pixel space. An ellipse yields its bounding box, and
// a polygon or polyline its points in file order.
std::vector<Vec2> TiledMap::WorldOutline(const TiledObject& o) const {
  std::vector<Vec2> local;  // pixels relative to (x, y), y down
  switch (o.shape) {
    case TiledShape::Point: local = {{0, 0}}; break;
    case TiledShape::Polygon:
    case TiledShape::Polyline: local = o.points; break;
    case TiledShape::Tile:  // tile objects hang from their bottom-left corner
      local = {{0, 0}, {o.width, 0}, {o.width, -o.height}, {0, -o.height}};
      break;
    case TiledShape::Rectangle:
    case TiledShape::Ellipse:
      // Bottom-left, bottom-right, top-right, top-left, as for a tile object: counter-clockwise
      // once y points up.
      local = {{0, o.height}, {o.width, o.height}, {o.width, 0}, {0, 0}};
      break;
  }
  std::vector<Vec2> out;
  out.reserve(local.size());
  // Tiled rotates clockwise on screen (y down), which is a plain rotation of the pixel
  // coordinates by the same angle.
  const float r = o.rotation * 0.017453292519943295f;
  const float c = std::cos(r), s = std::sin(r);
  // A turn of 90 degrees takes the local point (10, 0) to (0, 10), which is down on screen and so
  // clockwise.
  for (Vec2 p : local) out.push_back(PixelToWorld({o.x + p.x * c - p.y * s, o.y + p.x * s + p.y * c}));
  return out;
}

// Resolves relative against the folder of baseFile and returns an empty text when the path would
// leave the content root: "maps/a.json" with "../tiles/t.png" gives "tiles/t.png", while
// "../../t.png" is refused. A leading slash, a backslash or a colon is refused outright. Callers
// must treat an empty result as a failure.
std::string JoinContentPath(const std::string& baseFile, const std::string& relative) {
  if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string::npos ||
      relative.find(':') != std::string::npos)
    return "";
  std::vector<std::string> parts;
  auto push = [&parts](std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      if (seg == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!seg.empty() && seg != ".") {
        parts.emplace_back(seg);
      }
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    return true;
  };
  const size_t slash = baseFile.rfind('/');
  if (slash != std::string::npos && !push(std::string_view(baseFile).substr(0, slash))) return "";
  if (!push(relative)) return "";
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

}  // namespace kb
