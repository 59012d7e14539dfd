/*
 * Parses Tiled maps from JSON held in memory and checks the resulting layers, tilesets, objects
 * and world coordinates. The tests start from one good map, kMap; those for bad input change a
 * fresh copy of it before parsing. External tilesets are read through a callback, so no file on
 * disk is touched. Bad input ends in one of two ways: a broken map gives null and an error text,
 * while a field of the wrong kind leaves a usable map with an entry in its problems list.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/graphics/TiledMap.h"

namespace kb {
namespace {

using json = nlohmann::json;

// A 3x2 map: one tile layer with flipped tiles, an object group inside a group layer,
// one embedded tileset and one external tileset one folder up.
const char* kMap = R"({
  "type": "map", "orientation": "orthogonal", "infinite": false,
  "width": 3, "height": 2, "tilewidth": 32, "tileheight": 32,
  "tilesets": [
    {"firstgid": 1, "name": "ground", "image": "../tilesets/ground.png", "imagewidth": 98, "imageheight": 66,
     "tilewidth": 32, "tileheight": 32, "columns": 3, "tilecount": 6, "margin": 1, "spacing": 0,
     "tiles": [{"id": 4, "properties": [{"name": "oneWay", "type": "bool", "value": true}]}]},
    {"firstgid": 7, "source": "../tilesets/props.tsj"}
  ],
  "layers": [
    {"type": "tilelayer", "name": "Ground", "width": 3, "height": 2,
     "data": [0, 2147483650, 7, 1, 1073741829, 3]},
    {"type": "group", "name": "Logic", "offsetx": 4, "layers": [
      {"type": "objectgroup", "name": "Markers", "objects": [
        {"id": 1, "name": "Start", "type": "Spawn", "x": 16, "y": 48, "point": true,
         "properties": [{"name": "facing", "type": "int", "value": -1}]},
        {"id": 2, "name": "Cave", "class": "Area", "x": 0, "y": 0, "width": 64, "height": 32},
        {"id": 3, "name": "Slope", "x": 0, "y": 64, "polygon": [{"x": 0, "y": 0}, {"x": 96, "y": 0}, {"x": 96, "y": -32}]}
      ]}
    ]}
  ]
})";

// Takes the place of the content folder. Keys are paths already joined to the map's folder, so a
// wrongly joined path is not found and fails the parse. The text set for an unknown path is what
// the "missing tileset" case looks for.
bool ReadFixture(const std::string& path, std::string& out, std::string& error) {
  static const std::map<std::string, std::string> files = {
      {"tilesets/props.tsj",
       R"({"name": "props", "image": "props.png", "imagewidth": 64, "imageheight": 32, "tilewidth": 32,
           "tileheight": 32, "columns": 2, "tilecount": 2})"},
  };
  auto it = files.find(path);
  if (it == files.end()) {
    error = "no file " + path;
    return false;
  }
  out = it->second;
  return true;
}

// The map's path matters as much as its text: from "maps/level.json" the source
// "../tilesets/props.tsj" becomes "tilesets/props.tsj", the one key ReadFixture knows.
std::shared_ptr<TiledMap> ParseMap(const std::string& text, std::string& error) {
  return TiledMap::Parse(json::parse(text), "maps/level.json", ReadFixture, error);
}

TEST(TiledMap, ReadsLayersTilesetsAndMasksFlipBits) {
  std::string error;
  auto map = ParseMap(kMap, error);
  ASSERT_TRUE(map) << error;
  EXPECT_EQ(map->width, 3);
  EXPECT_EQ(map->height, 2);
  ASSERT_EQ(map->layers.size(), 2u);  // the group is flattened
  // Row 0 is the top row of the map.
  EXPECT_EQ(map->GidAt("Ground", 0, 0), 0u);
  // The stored number is 2147483650, which is 2^31 + 2: the top bit is the flip and 2 is left as
  // the gid. The cell checked next holds 2^30 + 5 in the same way.
  EXPECT_EQ(map->GidAt("Ground", 1, 0), 2u);  // horizontally flipped 2
  EXPECT_EQ(map->GidAt("Ground", 1, 1), 5u);  // vertically flipped 5
  // Cells are stored row by row, so index 1 is column 1 of row 0. The shift by 29 moves the three
  // top bits down to 4, 2 and 1, the form in which flips are kept.
  EXPECT_EQ(map->FindLayer("Ground")->flips[1], kTiledFlipHorizontal >> 29);
  // Outside the layer, or in a layer that doesn't exist, the answer is 0, the same as for an empty
  // cell, so callers can't tell these apart by the gid.
  EXPECT_EQ(map->GidAt("Ground", 3, 0), 0u) << "outside the layer";
  EXPECT_EQ(map->GidAt("Ground", -1, 0), 0u);
  EXPECT_EQ(map->GidAt("Nope", 0, 0), 0u);

  ASSERT_EQ(map->tilesets.size(), 2u);
  EXPECT_EQ(map->tilesets[0].image, "tilesets/ground.png");
  EXPECT_EQ(map->tilesets[1].image, "tilesets/props.png") << "relative to the external tileset's own folder";
  // The second set starts at gid 7 and has 2 tiles, so it owns 7 and 8. The result points into the
  // map's own tilesets and is valid no longer than they are.
  EXPECT_EQ(map->TilesetFor(7), &map->tilesets[1]);
  EXPECT_EQ(map->TilesetFor(9), nullptr) << "beyond the last tile of the last set";
  int x, y, w, h;
  // x is the margin plus one step of tile width and spacing: 1 + 1 * (32 + 0) = 33, and y
  // likewise.
  map->tilesets[0].SourceRect(5, x, y, w, h);  // local id 4: column 1, row 1, 1 px margin
  EXPECT_EQ(x, 33);
  EXPECT_EQ(y, 33);
  // The lookup takes the map's gid, not the id in the tileset: gid 5 less firstgid 1 is tile 4,
  // which carries the property.
  ASSERT_NE(map->tilesets[0].PropertiesOf(5), nullptr);
  EXPECT_TRUE(map->tilesets[0].PropertiesOf(5)->GetBool("oneWay"));
}

TEST(TiledMap, MapsTiledPixelsToWorldUnitsWithYUp) {
  std::string error;
  auto map = ParseMap(kMap, error);
  ASSERT_TRUE(map) << error;
  // The top-left cell covers y 1..2, the bottom-right cell x 2..3, y 0..1.
  EXPECT_EQ(map->CellRect(0, 0), (Rect{0, 1, 1, 1}));
  // Rows count down and y counts up: row 1 of 2 has its bottom at 2 - 1 - 1 = 0.
  EXPECT_EQ(map->CellRect(2, 1), (Rect{2, 0, 1, 1}));

  const TiledLayer* markers = map->FindLayer("Markers");
  ASSERT_NE(markers, nullptr);
  // The offset stays in Tiled's pixels, as the file gives it. The outlines below don't include it:
  // Start, at x 16, comes out at 0.5.
  EXPECT_EQ(markers->offset, (Vec2{4, 0})) << "the group's offset";
  ASSERT_EQ(markers->objects.size(), 3u);
  const TiledObject& start = markers->objects[0];
  EXPECT_EQ(start.shape, TiledShape::Point);
  EXPECT_EQ(start.type, "Spawn");
  EXPECT_EQ(start.properties.GetInt("facing"), -1);
  EXPECT_EQ(start.properties.GetInt("missing", 7), 7);
  // A point has an outline of one vertex: x is 16 / 32, y is the map height 2 less 48 / 32.
  EXPECT_EQ(map->WorldOutline(start), (std::vector<Vec2>{{0.5f, 0.5f}}));

  const TiledObject& cave = markers->objects[1];
  EXPECT_EQ(cave.type, "Area") << "\"class\" of newer Tiled versions";
  // A rectangle starts at its bottom-left corner and runs counterclockwise. Tiled's y 0 is the top
  // edge, at 2, and 32 pixels of height bring the bottom to 1.
  EXPECT_EQ(map->WorldOutline(cave), (std::vector<Vec2>{{0, 1}, {2, 1}, {2, 2}, {0, 2}}));

  const TiledObject& slope = markers->objects[2];
  EXPECT_EQ(slope.shape, TiledShape::Polygon);
  // Polygon points are relative to the object's position: the last is at pixel (0 + 96, 64 - 32),
  // which gives x 3 and y 2 - 1 = 1.
  EXPECT_EQ(map->WorldOutline(slope), (std::vector<Vec2>{{0, 0}, {3, 0}, {3, 1}}));
}

TEST(TiledMap, ReadsUncompressedBase64Data) {
  json doc = json::parse(kMap);
  // gids 1, 2, 3, 4, 5, 6 as little-endian 32-bit words.
  doc["layers"][0]["data"] = "AQAAAAIAAAADAAAABAAAAAUAAAAGAAAA";
  doc["layers"][0]["encoding"] = "base64";
  std::string error;
  auto map = TiledMap::Parse(doc, "maps/level.json", ReadFixture, error);
  ASSERT_TRUE(map) << error;
  // The last of the six cells is right only if the words before it were split at the correct
  // bytes.
  EXPECT_EQ(map->GidAt("Ground", 2, 1), 6u);
}

TEST(TiledMap, RejectsBrokenMapsWithTheFileAndTheReason) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* expected;
  };
  // Sizes and gids are checked before they are narrowed: 1e308 fits a double but no int, and
  // 4294967296 is 2^32, one past the largest 32-bit value. Text such as "3" is not converted to a
  // number.
  const Case cases[] = {
      {"not a map", [](json& d) { d["type"] = "tileset"; }, "not a Tiled map"},
      {"isometric", [](json& d) { d["orientation"] = "isometric"; }, "only orthogonal"},
      {"infinite without chunks", [](json& d) { d["infinite"] = true; }, "an infinite map keeps its tiles in \"chunks\""},
      {"short data", [](json& d) { d["layers"][0]["data"] = json::array({1, 2}); }, "has 2 cells, expected 6"},
      {"empty zlib stream", [](json& d) { d["layers"][0]["data"] = "eJw="; d["layers"][0]["compression"] = "zlib"; },
       "layer 'Ground': the zlib data is cut short"},
      {"missing tileset", [](json& d) { d["tilesets"][1]["source"] = "gone.tsj"; }, "no file maps/gone.tsj"},
      {"escaping tileset", [](json& d) { d["tilesets"][1]["source"] = "../../secret.tsj"; }, "outside the content folder"},
      {"zero size", [](json& d) { d["width"] = 0; }, "must be positive"},
      {"width of 1e308", [](json& d) { d["width"] = 1e308; }, "must be positive"},
      {"width as text", [](json& d) { d["width"] = "3"; }, "must be positive"},
      {"negative gid", [](json& d) { d["layers"][0]["data"][0] = -1; }, "32-bit gids"},
      {"gid past 32 bits", [](json& d) { d["layers"][0]["data"][0] = 4294967296ll; }, "32-bit gids"},
      {"fractional gid", [](json& d) { d["layers"][0]["data"][0] = 1.5; }, "32-bit gids"},
      {"layer not an object", [](json& d) { d["layers"][1] = 5; }, "a layer must be a JSON object"},
  };
  for (const Case& c : cases) {
    // Parsed anew for each case, so one case's damage can't reach the next.
    json doc = json::parse(kMap);
    c.change(doc);
    std::string error;
    EXPECT_FALSE(TiledMap::Parse(doc, "maps/level.json", ReadFixture, error)) << c.what;
    EXPECT_NE(error.find("maps/level.json"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

// Fields of the wrong kind in an otherwise good map are problems that name the place;
// the map still loads with the field's default, and no number reaches a division or an
// overflow unchecked.
TEST(TiledMap, WrongTypedFieldsAreProblemsAndTakeTheirDefault) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* expected;
    // Looks at the parsed map to see that the bad field holds its default.
    std::function<void(const TiledMap&)> check;
  };
  const Case cases[] = {
      {"opacity as text", [](json& d) { d["layers"][0]["opacity"] = "half"; },
       "layer 'Ground': field \"opacity\": expected a number",
       [](const TiledMap& m) { EXPECT_EQ(m.layers[0].opacity, 1.0f); }},
      {"visible as text", [](json& d) { d["layers"][0]["visible"] = "yes"; }, "field \"visible\": expected true or false",
       [](const TiledMap& m) { EXPECT_TRUE(m.layers[0].visible); }},
      {"tileset of 0 columns", [](json& d) { d["tilesets"][0]["columns"] = 0; d["tilesets"][0].erase("imagewidth"); },
       "tileset 'ground': field \"columns\": the tileset has no column",
       [](const TiledMap& m) {
         int x, y, w, h;
         m.tilesets[0].SourceRect(5, x, y, w, h);  // no division by zero
         // With columns at 0 and imagewidth erased, the tileset still ends up with one column,
         // which gives SourceRect a divisor other than zero.
         EXPECT_EQ(m.tilesets[0].columns, 1);
       }},
      {"negative spacing", [](json& d) { d["tilesets"][0]["spacing"] = -32; }, "field \"spacing\": expected a whole number in 0..",
       [](const TiledMap& m) { EXPECT_EQ(m.tilesets[0].spacing, 0); }},
      {"object x of infinity", [](json& d) { d["layers"][1]["layers"][0]["objects"][0]["x"] = 1e300; },
       "field \"x\": expected a number in",
       [](const TiledMap& m) { EXPECT_EQ(m.layers[1].objects[0].x, 0.0f); }},
      {"object gid as text", [](json& d) { d["layers"][1]["layers"][0]["objects"][1]["gid"] = "7"; },
       "field \"gid\": expected a whole number", [](const TiledMap& m) { EXPECT_EQ(m.layers[1].objects[1].gid, 0u); }},
      {"property type of a number", [](json& d) { d["tilesets"][0]["tiles"][0]["properties"][0]["type"] = 3; },
       "field \"type\": expected a text", [](const TiledMap&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = json::parse(kMap);
    c.change(doc);
    std::string error;
    auto map = TiledMap::Parse(doc, "maps/level.json", ReadFixture, error);
    ASSERT_TRUE(map) << error;
    // Exactly one: a single bad field must not set off further problems. The ASSERT also guards
    // problems[0] below.
    ASSERT_EQ(map->problems.size(), 1u);
    EXPECT_NE(map->problems[0].find("maps/level.json: "), std::string::npos) << map->problems[0];
    EXPECT_NE(map->problems[0].find(c.expected), std::string::npos) << map->problems[0];
    c.check(*map);
  }
}

// The first argument is the file that holds the reference, and its folder is the starting point.
// An empty result means the path was refused.
TEST(TiledMap, JoinsContentPathsWithoutLeavingTheContentFolder) {
  EXPECT_EQ(JoinContentPath("maps/level.json", "../tilesets/a.tsj"), "tilesets/a.tsj");
  EXPECT_EQ(JoinContentPath("maps/level.json", "./b.png"), "maps/b.png");
  EXPECT_EQ(JoinContentPath("level.json", "b.png"), "b.png");
  // The first ".." leaves maps/ for the content folder itself; the second would climb above it.
  // Absolute paths and drive letters are refused as well.
  EXPECT_EQ(JoinContentPath("maps/level.json", "../../x.png"), "");
  EXPECT_EQ(JoinContentPath("maps/level.json", "/etc/passwd"), "");
  EXPECT_EQ(JoinContentPath("maps/level.json", "C:\\x.png"), "");
}

}  // namespace
}  // namespace kb
