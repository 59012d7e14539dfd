#include "platform/graphics/TiledMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace kb {

namespace {

using json = nlohmann::json;

int IntOf(const json& j, const char* key, int fallback = 0) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<int>() : fallback;
}
float FloatOf(const json& j, const char* key, float fallback = 0.0f) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}
std::string StringOf(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

TiledProperties ReadProperties(const json& j) {
  TiledProperties out;
  auto it = j.find("properties");
  if (it == j.end() || !it->is_array()) return out;
  for (const json& p : *it) {
    if (!p.is_object()) continue;
    out.list.push_back({StringOf(p, "name"), p.value("type", std::string("string")), p.value("value", json())});
  }
  return out;
}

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

struct Parser {
  TiledMap& map;
  const std::function<bool(const std::string&, std::string&, std::string&)>& readText;
  std::string error;

  bool Fail(const std::string& what) {
    if (error.empty()) error = map.path + ": " + what;
    return false;
  }

  bool ReadTileset(const json& j, int firstGid, const std::string& file, TiledTileset& ts) {
    ts.firstGid = firstGid;
    ts.name = StringOf(j, "name");
    ts.tileWidth = IntOf(j, "tilewidth");
    ts.tileHeight = IntOf(j, "tileheight");
    ts.columns = IntOf(j, "columns");
    ts.tileCount = IntOf(j, "tilecount");
    ts.margin = IntOf(j, "margin");
    ts.spacing = IntOf(j, "spacing");
    ts.imageWidth = IntOf(j, "imagewidth");
    ts.imageHeight = IntOf(j, "imageheight");
    if (const std::string image = StringOf(j, "image"); !image.empty()) {
      ts.image = JoinContentPath(file, image);
      if (ts.image.empty()) return Fail("tileset '" + ts.name + "': image " + image + " lies outside the content folder");
    }
    if (ts.tileWidth <= 0 || ts.tileHeight <= 0)
      return Fail("tileset '" + ts.name + "': tilewidth and tileheight must be positive");
    if (ts.columns <= 0 && ts.imageWidth > 0)
      ts.columns = std::max(1, (ts.imageWidth - 2 * ts.margin + ts.spacing) / (ts.tileWidth + ts.spacing));
    if (auto tiles = j.find("tiles"); tiles != j.end() && tiles->is_array()) {
      for (const json& t : *tiles) {
        TiledProperties props = ReadProperties(t);
        if (!props.list.empty()) ts.tileProperties.emplace_back(IntOf(t, "id"), std::move(props));
      }
    }
    return true;
  }

  bool ReadTilesets(const json& doc) {
    auto it = doc.find("tilesets");
    if (it == doc.end()) return true;
    if (!it->is_array()) return Fail("\"tilesets\" must be a list");
    for (const json& ref : *it) {
      const int firstGid = IntOf(ref, "firstgid", 1);
      TiledTileset ts;
      if (const std::string source = StringOf(ref, "source"); !source.empty()) {
        const std::string file = JoinContentPath(map.path, source);
        if (file.empty()) return Fail("tileset " + source + " lies outside the content folder");
        std::string text, err;
        if (!readText(file, text, err)) return Fail("tileset " + source + ": " + err);
        json tsDoc = json::parse(text, nullptr, false);
        if (tsDoc.is_discarded() || !tsDoc.is_object())
          return Fail("tileset " + source + " is not a Tiled JSON tileset (export it as .tsj)");
        if (!ReadTileset(tsDoc, firstGid, file, ts)) return false;
      } else if (!ReadTileset(ref, firstGid, map.path, ts)) {
        return false;
      }
      map.tilesets.push_back(std::move(ts));
    }
    std::sort(map.tilesets.begin(), map.tilesets.end(),
              [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
    return true;
  }

  bool ReadTileData(const json& j, TiledLayer& layer) {
    const size_t cells = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    std::vector<std::uint32_t> raw;
    auto data = j.find("data");
    if (j.contains("chunks")) return Fail("layer '" + layer.name + "': infinite maps are not supported");
    if (data == j.end()) return Fail("layer '" + layer.name + "' has no \"data\"");
    if (data->is_array()) {
      raw.reserve(data->size());
      for (const json& v : *data) {
        if (!v.is_number_unsigned() && !v.is_number_integer())
          return Fail("layer '" + layer.name + "': tile data must be whole numbers");
        raw.push_back(static_cast<std::uint32_t>(v.get<std::uint64_t>()));
      }
    } else if (data->is_string()) {
      if (!StringOf(j, "compression").empty())
        return Fail("layer '" + layer.name + "': compressed tile data is not supported (save with CSV or uncompressed base64)");
      std::vector<std::uint8_t> bytes;
      if (!DecodeBase64(data->get<std::string>(), bytes) || bytes.size() % 4 != 0)
        return Fail("layer '" + layer.name + "': broken base64 tile data");
      for (size_t i = 0; i < bytes.size(); i += 4)
        raw.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (static_cast<std::uint32_t>(bytes[i + 3]) << 24));
    } else {
      return Fail("layer '" + layer.name + "': \"data\" must be a list or a base64 text");
    }
    if (raw.size() != cells)
      return Fail("layer '" + layer.name + "' has " + std::to_string(raw.size()) + " cells, expected " +
                  std::to_string(layer.width) + "x" + std::to_string(layer.height));
    layer.gids.resize(cells);
    layer.flips.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
      layer.gids[i] = raw[i] & kTiledGidMask;
      layer.flips[i] = static_cast<std::uint8_t>(raw[i] >> 29);
    }
    return true;
  }

  TiledObject ReadObject(const json& o) {
    TiledObject obj;
    obj.id = IntOf(o, "id");
    obj.name = StringOf(o, "name");
    obj.type = StringOf(o, "type");
    if (obj.type.empty()) obj.type = StringOf(o, "class");
    obj.x = FloatOf(o, "x");
    obj.y = FloatOf(o, "y");
    obj.width = FloatOf(o, "width");
    obj.height = FloatOf(o, "height");
    obj.rotation = FloatOf(o, "rotation");
    obj.visible = o.value("visible", true);
    obj.properties = ReadProperties(o);
    auto readPoints = [&](const json& list) {
      for (const json& p : list) obj.points.push_back({FloatOf(p, "x"), FloatOf(p, "y")});
    };
    if (auto g = o.find("gid"); g != o.end() && g->is_number()) {
      obj.shape = TiledShape::Tile;
      obj.gid = static_cast<std::uint32_t>(g->get<std::uint64_t>()) & kTiledGidMask;
    } else if (auto p = o.find("polygon"); p != o.end() && p->is_array()) {
      obj.shape = TiledShape::Polygon;
      readPoints(*p);
    } else if (auto l = o.find("polyline"); l != o.end() && l->is_array()) {
      obj.shape = TiledShape::Polyline;
      readPoints(*l);
    } else if (o.value("point", false)) {
      obj.shape = TiledShape::Point;
    } else if (o.value("ellipse", false)) {
      obj.shape = TiledShape::Ellipse;
    }
    return obj;
  }

  bool ReadLayers(const json& list, Vec2 offset) {
    if (!list.is_array()) return Fail("\"layers\" must be a list");
    for (const json& j : list) {
      const std::string type = StringOf(j, "type");
      const Vec2 layerOffset = offset + Vec2{FloatOf(j, "offsetx"), FloatOf(j, "offsety")};
      if (type == "group") {
        if (auto inner = j.find("layers"); inner != j.end() && !ReadLayers(*inner, layerOffset)) return false;
        continue;
      }
      TiledLayer layer;
      layer.name = StringOf(j, "name");
      layer.visible = j.value("visible", true);
      layer.opacity = FloatOf(j, "opacity", 1.0f);
      layer.offset = layerOffset;
      layer.properties = ReadProperties(j);
      if (type == "tilelayer") {
        layer.kind = TiledLayerKind::Tiles;
        layer.width = IntOf(j, "width", map.width);
        layer.height = IntOf(j, "height", map.height);
        if (layer.width < 0 || layer.height < 0) return Fail("layer '" + layer.name + "' has a negative size");
        if (!ReadTileData(j, layer)) return false;
      } else if (type == "objectgroup") {
        layer.kind = TiledLayerKind::Objects;
        if (auto objs = j.find("objects"); objs != j.end() && objs->is_array())
          for (const json& o : *objs) layer.objects.push_back(ReadObject(o));
      } else if (type == "imagelayer") {
        layer.kind = TiledLayerKind::Image;
      } else {
        return Fail("layer '" + layer.name + "' has an unknown type '" + type + "'");
      }
      map.layers.push_back(std::move(layer));
    }
    return true;
  }
};

}  // namespace

// ---- properties -----------------------------------------------------------------------

const TiledProperty* TiledProperties::Find(std::string_view name) const {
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
  return p && p->value.is_number() ? p->value.get<float>() : fallback;
}
int TiledProperties::GetInt(std::string_view name, int fallback) const {
  const TiledProperty* p = Find(name);
  return p && p->value.is_number() ? static_cast<int>(std::lround(p->value.get<double>())) : fallback;
}
bool TiledProperties::GetBool(std::string_view name, bool fallback) const {
  const TiledProperty* p = Find(name);
  return p && p->value.is_boolean() ? p->value.get<bool>() : fallback;
}

// ---- tilesets -------------------------------------------------------------------------

void TiledTileset::SourceRect(std::uint32_t gid, int& x, int& y, int& w, int& h) const {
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
  std::string text;
  if (!engine.assets().ReadText(contentPath, text, error)) return nullptr;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = contentPath + ": not valid JSON (export the map from Tiled as JSON)";
    return nullptr;
  }
  Assets& assets = engine.assets();
  return Parse(doc, contentPath,
               [&assets](const std::string& p, std::string& out, std::string& err) { return assets.ReadText(p, out, err); },
               error);
}

std::shared_ptr<TiledMap> TiledMap::Parse(
    const nlohmann::json& doc, const std::string& contentPath,
    const std::function<bool(const std::string&, std::string&, std::string&)>& readText, std::string& error) {
  auto map = std::make_shared<TiledMap>();
  map->path = contentPath;
  Parser parser{*map, readText, {}};
  auto fail = [&](const std::string& what) {
    error = parser.error.empty() ? contentPath + ": " + what : parser.error;
    return nullptr;
  };
  if (!doc.is_object() || StringOf(doc, "type") != "map") return fail("not a Tiled map (\"type\": \"map\" is missing)");
  const std::string orientation = StringOf(doc, "orientation");
  if (!orientation.empty() && orientation != "orthogonal")
    return fail("only orthogonal maps are supported, this one is " + orientation);
  if (doc.value("infinite", false)) return fail("infinite maps are not supported (untick \"Infinite\" in the map properties)");
  map->width = IntOf(doc, "width");
  map->height = IntOf(doc, "height");
  map->tileWidth = IntOf(doc, "tilewidth", 32);
  map->tileHeight = IntOf(doc, "tileheight", 32);
  if (map->width <= 0 || map->height <= 0 || map->tileWidth <= 0 || map->tileHeight <= 0)
    return fail("width, height, tilewidth and tileheight must be positive");
  map->properties = ReadProperties(doc);
  map->pixelsPerUnit = map->properties.GetFloat("pixelsPerUnit", 32.0f);
  if (map->pixelsPerUnit <= 0.0f) return fail("the property pixelsPerUnit must be positive");
  if (!parser.ReadTilesets(doc)) return fail("");
  if (auto layers = doc.find("layers"); layers != doc.end() && !parser.ReadLayers(*layers, {})) return fail("");
  return map;
}

const TiledLayer* TiledMap::FindLayer(std::string_view name) const {
  for (const TiledLayer& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

std::uint32_t TiledMap::GidAt(const TiledLayer& layer, int x, int y) {
  if (layer.kind != TiledLayerKind::Tiles || x < 0 || y < 0 || x >= layer.width || y >= layer.height) return 0;
  return layer.gids[static_cast<size_t>(y) * static_cast<size_t>(layer.width) + static_cast<size_t>(x)];
}

std::uint32_t TiledMap::GidAt(std::string_view layer, int x, int y) const {
  const TiledLayer* l = FindLayer(layer);
  return l ? GidAt(*l, x, y) : 0;
}

const TiledTileset* TiledMap::TilesetFor(std::uint32_t gid) const {
  const TiledTileset* found = nullptr;
  for (const TiledTileset& ts : tilesets)
    if (gid >= static_cast<std::uint32_t>(ts.firstGid)) found = &ts;
  return found && found->Contains(gid) ? found : nullptr;
}

Rect TiledMap::CellRect(int x, int y) const {
  const Vec2 cell = CellSize();
  return {x * cell.x, (height - 1 - y) * cell.y, cell.x, cell.y};
}

Vec2 TiledMap::PixelToWorld(Vec2 pixels) const {
  return {pixels.x / pixelsPerUnit, (static_cast<float>(height * tileHeight) - pixels.y) / pixelsPerUnit};
}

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
      local = {{0, o.height}, {o.width, o.height}, {o.width, 0}, {0, 0}};
      break;
  }
  std::vector<Vec2> out;
  out.reserve(local.size());
  // Tiled rotates clockwise on screen (y down), which is a plain rotation of the pixel
  // coordinates by the same angle.
  const float r = o.rotation * 0.017453292519943295f;
  const float c = std::cos(r), s = std::sin(r);
  for (Vec2 p : local) out.push_back(PixelToWorld({o.x + p.x * c - p.y * s, o.y + p.x * s + p.y * c}));
  return out;
}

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
