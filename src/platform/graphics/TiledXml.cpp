/*
 * Parses the text of a Tiled XML map or tileset and rebuilds it as a JSON tree. The root element
 * picks the path: a tileset is converted alone, while a map gets its attributes, properties,
 * tilesets and then its layers, with group layers handled by recursion. Values that do not parse
 * as numbers are kept as text, which leaves judging them to whoever reads the JSON. Broken XML or
 * another root element ends in an error message. Nothing is kept between calls.
 */
#include "platform/graphics/internal/TiledXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kb {

namespace {

using json = nlohmann::json;

bool EndsWith(std::string_view s, std::string_view tail) {
  // The size check must come first: with a shorter `s` the subtraction would wrap round and substr
  // would throw.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A number when the whole text is one, else the text as it stands.
json Number(const char* text) {
  // Without this an empty text would pass the test below, since strtoll stops at once on the
  // terminator, and come out as 0.
  if (!*text) return json(text);
  errno = 0;
  char* end = nullptr;
  // "12" is read to its end and stays an integer; "12.5" stops at the point and goes on to strtod.
  // The 64-bit type holds a full unsigned 32-bit gid such as 2147483649 without loss.
  const long long i = std::strtoll(text, &end, 10);
  if (*end == '\0' && errno == 0) return json(i);
  // strtoll leaves ERANGE behind for an integer too long for it; cleared here, such a number can
  // still be taken as a double.
  errno = 0;
  const double d = std::strtod(text, &end);
  if (*end == '\0' && errno == 0) return json(d);
  return json(text);
}

// Copies the attributes Tiled writes as numbers, as numbers; the named flags ("0"/"1")
// as booleans; the rest as texts.
void Attributes(const pugi::xml_node& node, json& out, std::initializer_list<const char*> flags = {}) {
  for (const pugi::xml_attribute& a : node.attributes()) {
    const char* name = a.name();
    const bool flag = std::any_of(flags.begin(), flags.end(), [&](const char* f) { return std::strcmp(f, name) == 0; });
    // A flag with some other value than "0" or "1" falls through to the branches below. Texts such
    // as a name are listed there so that an object called "007" does not turn into the number 7.
    if (flag && (std::strcmp(a.value(), "0") == 0 || std::strcmp(a.value(), "1") == 0)) out[name] = a.as_bool();
    else if (std::strcmp(name, "name") == 0 || std::strcmp(name, "type") == 0 || std::strcmp(name, "class") == 0 ||
             std::strcmp(name, "source") == 0 || std::strcmp(name, "encoding") == 0 ||
             std::strcmp(name, "compression") == 0 || std::strcmp(name, "orientation") == 0 ||
             std::strcmp(name, "version") == 0 || std::strcmp(name, "tiledversion") == 0)
      out[name] = a.value();
    else out[name] = Number(a.value());
  }
}

void Properties(const pugi::xml_node& node, json& out) {
  const pugi::xml_node props = node.child("properties");
  // A node without properties gets no "properties" key at all, rather than an empty list.
  if (!props) return;
  json list = json::array();
  for (const pugi::xml_node& p : props.children("property")) {
    // Tiled leaves the type out for string properties, hence the default.
    const std::string type = p.attribute("type").as_string("string");
    // Tiled writes a string with line breaks as the element's text instead of a value attribute,
    // so both places are looked at.
    const char* raw = p.attribute("value") ? p.attribute("value").value() : p.text().get();
    json value;
    // An "object" property holds the id of an object, so it is read as a number too.
    if (type == "int" || type == "float" || type == "object") value = Number(raw);
    else if (type == "bool") value = std::strcmp(raw, "true") == 0 ? json(true) : std::strcmp(raw, "false") == 0 ? json(false) : json(raw);
    else value = raw;
    list.push_back({{"name", p.attribute("name").value()}, {"type", type}, {"value", value}});
  }
  out["properties"] = std::move(list);
}

// Cell data of a layer or a chunk: CSV as a list of gids, base64 as the text itself,
// the old one-element-per-tile form as a list too.
void Data(const pugi::xml_node& data, const std::string& encoding, json& out) {
  if (encoding == "csv") {
    json gids = json::array();
    const std::string text = data.text().get();
    size_t start = 0;
    while (start < text.size()) {
      size_t comma = text.find(',', start);
      if (comma == std::string::npos) comma = text.size();
      std::string cell = text.substr(start, comma - start);
      // Line breaks between rows end up inside cells, and strtoll would not accept them after the
      // digits. "1,2,\n3" gives the cells "1", "2" and "3".
      cell.erase(std::remove_if(cell.begin(), cell.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }),
                 cell.end());
      // A comma at the very end leaves an empty cell, which must not count as a tile.
      if (!cell.empty()) gids.push_back(Number(cell.c_str()));
      // After the last cell `comma` is the text's size, so `start` passes the end and the loop
      // stops.
      start = comma + 1;
    }
    out["data"] = std::move(gids);
  } else if (encoding == "base64") {
    out["data"] = data.text().get();
  } else if (encoding.empty()) {
    json gids = json::array();
    // A tile element without a gid is an empty cell and still takes its place as 0; skipping it
    // would shift the cells after it.
    for (const pugi::xml_node& t : data.children("tile")) gids.push_back(Number(t.attribute("gid").as_string("0")));
    out["data"] = std::move(gids);
  } else {
    out["data"] = "encoding " + encoding;  // reported as broken data by the reader
    out["encoding"] = encoding;
  }
}

json Tileset(const pugi::xml_node& ts) {
  json out = json::object();
  Attributes(ts, out);
  // The image element is flattened into keys of the tileset itself. Its size is copied only when
  // given, so a missing width leaves no key.
  if (const pugi::xml_node image = ts.child("image")) {
    out["image"] = image.attribute("source").value();
    if (image.attribute("width")) out["imagewidth"] = Number(image.attribute("width").value());
    if (image.attribute("height")) out["imageheight"] = Number(image.attribute("height").value());
  }
  json tiles = json::array();
  for (const pugi::xml_node& t : ts.children("tile")) {
    json tile = json::object();
    Attributes(t, tile);
    Properties(t, tile);
    tiles.push_back(std::move(tile));
  }
  if (!tiles.empty()) out["tiles"] = std::move(tiles);
  Properties(ts, out);
  return out;
}

json TiledXmlObject(const pugi::xml_node& o) {
  json out = json::object();
  Attributes(o, out, {"visible"});
  // Ellipse and point are marker elements inside the object; their presence alone sets the key,
  // and the bounds come from the object's attributes.
  if (o.child("ellipse")) out["ellipse"] = true;
  if (o.child("point")) out["point"] = true;
  for (const char* kind : {"polygon", "polyline"}) {
    const pugi::xml_node poly = o.child(kind);
    if (!poly) continue;
    json points = json::array();
    // "0,0 16,0 16,8" becomes three points, {0,0}, {16,0} and {16,8}. Doubled spaces give empty
    // pairs, which are passed over.
    const std::string text = poly.attribute("points").value();
    size_t start = 0;
    while (start < text.size()) {
      size_t space = text.find(' ', start);
      if (space == std::string::npos) space = text.size();
      const std::string pair = text.substr(start, space - start);
      const size_t comma = pair.find(',');
      if (comma != std::string::npos)
        points.push_back({{"x", Number(pair.substr(0, comma).c_str())}, {"y", Number(pair.substr(comma + 1).c_str())}});
      else if (!pair.empty())
        points.push_back(pair);  // reported by the reader as a broken point
      start = space + 1;
    }
    out[kind] = std::move(points);
  }
  Properties(o, out);
  return out;
}

json Layers(const pugi::xml_node& parent) {
  json layers = json::array();
  // Layers are kept in document order, which is the order Tiled draws them in.
  for (const pugi::xml_node& n : parent.children()) {
    const std::string tag = n.name();
    json layer = json::object();
    if (tag == "layer") {
      layer["type"] = "tilelayer";
      Attributes(n, layer, {"visible"});
      const pugi::xml_node data = n.child("data");
      // pugixml answers a missing node or attribute with an empty one, so a layer without data
      // simply reads as an empty encoding here.
      const std::string encoding = data.attribute("encoding").value();
      if (const char* c = data.attribute("compression").value(); *c) layer["compression"] = c;
      if (data.child("chunk")) {
        // Tiled's XML gives no layer bounds for chunks: they are the chunks' union.
        json chunks = json::array();
        // Chunks of 16x16 at (-16,0) and (0,0) give x0 = -16 and x1 = 16, so startx is -16, the
        // width 32 and the height 16.
        long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool first = true;
        for (const pugi::xml_node& c : data.children("chunk")) {
          json chunk = json::object();
          Attributes(c, chunk);
          Data(c, encoding, chunk);
          const long long cx = c.attribute("x").as_llong(), cy = c.attribute("y").as_llong();
          const long long cw = c.attribute("width").as_llong(), ch = c.attribute("height").as_llong();
          // The first chunk sets the bounds outright. Compared with the initial zeros instead, a
          // layer whose only chunk starts at 32 would seem to start at 0.
          x0 = first ? cx : std::min(x0, cx);
          y0 = first ? cy : std::min(y0, cy);
          x1 = first ? cx + cw : std::max(x1, cx + cw);
          y1 = first ? cy + ch : std::max(y1, cy + ch);
          first = false;
          chunks.push_back(std::move(chunk));
        }
        layer["startx"] = x0;
        layer["starty"] = y0;
        // Replaces any width and height that Attributes copied from the layer element.
        layer["width"] = x1 - x0;
        layer["height"] = y1 - y0;
        layer["chunks"] = std::move(chunks);
      } else if (data) {
        Data(data, encoding, layer);
      }
    } else if (tag == "objectgroup") {
      layer["type"] = "objectgroup";
      Attributes(n, layer, {"visible"});
      json objects = json::array();
      for (const pugi::xml_node& o : n.children("object")) objects.push_back(TiledXmlObject(o));
      layer["objects"] = std::move(objects);
    } else if (tag == "imagelayer") {
      layer["type"] = "imagelayer";
      Attributes(n, layer, {"visible"});
    } else if (tag == "group") {
      layer["type"] = "group";
      Attributes(n, layer, {"visible"});
      layer["layers"] = Layers(n);
    } else {
      // Skips the properties and the push below as well, so tilesets, properties and other
      // children of a map add no empty layer.
      continue;
    }
    Properties(n, layer);
    layers.push_back(std::move(layer));
  }
  return layers;
}

}  // namespace

// The comparison is case-sensitive: "a.tmx" matches, "A.TMX" does not.
bool EndsWithXml(std::string_view path) { return EndsWith(path, ".tmx") || EndsWith(path, ".tsx"); }

bool TiledXmlToJson(const std::string& text, nlohmann::json& out, std::string& error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    const auto upTo = static_cast<size_t>(std::clamp<std::ptrdiff_t>(parsed.offset, 0, static_cast<std::ptrdiff_t>(text.size())));
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
    error = "line " + std::to_string(line) + ": " + parsed.description() + " (not a Tiled XML file?)";
    return false;
  }
  if (const pugi::xml_node ts = doc.child("tileset")) {
    out = Tileset(ts);
    return true;
  }
  const pugi::xml_node map = doc.child("map");
  if (!map) {
    error = "neither a Tiled <map> nor a <tileset>";
    return false;
  }
  // `out` is first written after the root is known, so a failed call leaves the caller's value as
  // it was.
  out = json::object();
  Attributes(map, out, {"infinite"});
  out["type"] = "map";
  Properties(map, out);
  json tilesets = json::array();
  for (const pugi::xml_node& ts : map.children("tileset")) {
    // A tileset with a source lives in a file of its own; only the reference is kept, and nothing
    // is loaded here. An embedded one is converted in full, its attributes included.
    if (ts.attribute("source")) {
      json ref = json::object();
      Attributes(ts, ref);
      tilesets.push_back(std::move(ref));
    } else {
      tilesets.push_back(Tileset(ts));
    }
  }
  out["tilesets"] = std::move(tilesets);
  out["layers"] = Layers(map);
  return true;
}

}  // namespace kb
