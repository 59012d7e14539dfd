// Maps as the Tiled editor saves them (tests/data/tiled, saved by Tiled 1.8): every
// tile layer encoding, .tmx and JSON, .tsx tilesets, infinite maps, and broken files.

#include <gtest/gtest.h>

#include <map>

#include "platform/graphics/TiledMap.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/TileMapCollider.h"
#include "support/TestData.h"

namespace kb::test {
namespace {

// Content paths "tiled/..." are files of tests/data; `overrides` replaces or adds files.
struct Files {
  std::map<std::string, std::string> overrides;
  // Serves as the reader that ParseFile calls for file contents. An override wins over a test data
  // file of the same path; for other paths the result and the error come from ReadTestData.
  bool operator()(const std::string& path, std::string& out, std::string& error) const {
    if (auto it = overrides.find(path); it != overrides.end()) {
      out = it->second;
      return true;
    }
    return ReadTestData(path, out, error);
  }
};

std::string Read(const std::string& path) {
  std::string text, error;
  EXPECT_TRUE(Files{}(path, text, error)) << error;
  return text;
}

// Without overrides this reads from the test data alone. The result is null after a failure, so
// callers need an ASSERT before they use it.
std::shared_ptr<TiledMap> Load(const std::string& path, const Files& files = {}) {
  std::string error;
  auto map = TiledMap::ParseFile(path, files, error);
  EXPECT_TRUE(map) << path << ": " << error;
  return map;
}

class TiledFiles : public PhysicsTest {
 protected:
  // Each call adds another Level and leaves it in the world. The loops are asked of the new
  // component itself, so earlier levels don't mix into the result.
  std::vector<std::vector<Vec2>> Outlines(const std::shared_ptr<TiledMap>& map) {
    Entity& e = Make("Level", {0, 0}, "Ground");
    auto& c = e.AddComponent<TileMapCollider>();
    c.map = map;
    c.layer = "Ground";
    c.Rebuild();
    std::vector<std::vector<Vec2>> loops;
    std::string error;
    EXPECT_TRUE(c.Outlines(loops, error)) << error;
    return loops;
  }
};

TEST_F(TiledFiles, EveryEncodingAndFormatReadsTheSameCellsAndBuildsTheSameGround) {
  auto reference = Load("tiled/small_csv.tmx");
  ASSERT_TRUE(reference);
  const TiledLayer& ref = reference->layers.at(0);
  ASSERT_EQ(reference->width, 6);
  ASSERT_EQ(reference->height, 4);
  // The bottom row as drawn in Tiled: plain, plain, diagonal, horizontal + vertical.
  EXPECT_EQ(TiledMap::GidAt(ref, 0, 3), 1u);
  // This cell is flipped, yet its gid reads as a plain 2: the flip bits are kept apart, in flips.
  EXPECT_EQ(TiledMap::GidAt(ref, 2, 3), 2u);
  // Cells are stored row by row, so row 3, column 2 of the 6-wide map is index 3 * 6 + 2 = 20. The
  // bits are 1 for diagonal, 2 for vertical and 4 for horizontal, so the next cell, flipped both
  // ways, holds 4 | 2 = 6.
  EXPECT_EQ(ref.flips[3 * 6 + 2], 1);
  EXPECT_EQ(ref.flips[3 * 6 + 3], 4 | 2);
  EXPECT_EQ(ref.flips[1 * 6 + 1], 4);
  EXPECT_EQ(ref.flips[2 * 6 + 3], 2);
  ASSERT_EQ(reference->tilesets.size(), 1u);
  const TiledTileset& ts = reference->tilesets[0];
  EXPECT_EQ(ts.image, "tiled/tiles.png");
  EXPECT_EQ(ts.margin, 1);
  EXPECT_EQ(ts.spacing, 1);
  EXPECT_EQ(ts.imageWidth, 265);
  ASSERT_NE(ts.PropertiesOf(23), nullptr);
  EXPECT_TRUE(ts.PropertiesOf(23)->GetBool("oneWay"));
  const auto refLoops = Outlines(reference);
  // Two empty results would compare equal below, so the reference must have some ground.
  ASSERT_FALSE(refLoops.empty());

  // Five encodings in two formats make ten files; small_csv.tmx, the reference itself, is among
  // them.
  for (const char* encoding : {"csv", "base64", "zlib", "gzip", "zstd"})
    for (const char* format : {".tmx", ".tmj"}) {
      const std::string path = std::string("tiled/small_") + encoding + format;
      SCOPED_TRACE(path);
      auto map = Load(path);
      ASSERT_TRUE(map);
      // The message is built only if the expectation fails, so front() isn't called on an empty
      // list.
      EXPECT_TRUE(map->problems.empty()) << map->problems.front();
      const TiledLayer& l = map->layers.at(0);
      EXPECT_EQ(l.gids, ref.gids);
      EXPECT_EQ(l.flips, ref.flips);
      ASSERT_EQ(map->tilesets.size(), 1u);
      EXPECT_EQ(map->tilesets[0].image, ts.image);
      EXPECT_EQ(map->tilesets[0].tileCount, ts.tileCount);
      const auto loops = Outlines(map);
      // Sizes are asserted before the loops are indexed. Points are then compared in order, so the
      // files must agree on where each outline starts as well as on its shape.
      ASSERT_EQ(loops.size(), refLoops.size());
      for (size_t i = 0; i < loops.size(); ++i) {
        ASSERT_EQ(loops[i].size(), refLoops[i].size());
        for (size_t k = 0; k < loops[i].size(); ++k) EXPECT_EQ(loops[i][k], refLoops[i][k]);
      }
    }
}

TEST(TiledInfinite, ChunksLandOnOneGridFromTheTopLeftCoveredCell) {
  for (const char* path : {"tiled/infinite.tmx", "tiled/infinite.tmj"}) {
    SCOPED_TRACE(path);
    auto map = Load(path);
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->infinite);
    // Two 16x16 chunks side by side, the first left of Tiled's origin.
    EXPECT_EQ(map->originX, -16);
    EXPECT_EQ(map->originY, 0);
    EXPECT_EQ(map->width, 32);
    EXPECT_EQ(map->height, 16);
    // Stored columns count from originX: column 0 is Tiled's -16, column 15 the last of the left
    // chunk and column 16 Tiled's own column 0.
    EXPECT_EQ(map->GidAt("Ground", 0, 15), 1u);
    EXPECT_EQ(map->GidAt("Ground", 15, 15), 1u);
    EXPECT_EQ(map->GidAt("Ground", 16, 15), 2u);
    EXPECT_EQ(map->GidAt("Ground", 19, 14), 9u);
    EXPECT_EQ(map->GidAt("Ground", 19, 13), 0u);
    // Tiled's pixel origin is 16 cells in from the stored left edge.
    EXPECT_EQ(map->PixelToWorld({0, 512}), (Vec2{16, 0}));
  }
}

// Broken files are errors naming the file and the place, never a crash.
TEST(TiledBroken, FilesAreErrorsWithTheirPlace) {
  const std::string csv = Read("tiled/small_csv.tmx");
  const std::string zlib = Read("tiled/small_zlib.tmx");
  const std::string infinite = Read("tiled/infinite.tmj");
  // Works on a copy and changes the first match alone. A missing match fails the test, since the
  // text would otherwise go on unbroken and the case would prove nothing.
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // The zlib stream cut to half its length.
  std::string truncated = zlib;
  {
    // 19 is the length of the searched text, so open is the first character after the tag and
    // close the one just past the data.
    const size_t open = truncated.find("compression=\"zlib\">") + 19, close = truncated.find("</data>");
    // The cut starts at the middle and takes a multiple of four characters, so the base64 keeps
    // its length modulo four: of 100 characters, 48 go and 52 stay. The error expected is then
    // about the zlib stream inside.
    truncated.erase(open + (close - open) / 2, (close - open) / 2 - ((close - open) / 2) % 4);
  }
  // files holds the altered map, while a tileset it names still comes from the test data. Each
  // part of expected must occur somewhere in the one error text.
  struct Case {
    const char* what;
    std::string path;
    std::map<std::string, std::string> files;
    std::vector<std::string> expected;
  };
  // In the last case a row of six zeros is taken out of a 6 by 4 map, so 24 - 6 = 18 cells are
  // left. In the chunk case x goes from 0 to 40, which the error must quote as (40, 0).
  const std::vector<Case> cases = {
      {"truncated zlib", "tiled/m.tmx", {{"tiled/m.tmx", truncated}}, {"tiled/m.tmx", "layer 'Ground'", "zlib", "cut short"}},
      {"chunk outside the layer", "tiled/m.tmj",
       {{"tiled/m.tmj", replace(infinite, "\"x\":0,", "\"x\":40,")}},
       {"tiled/m.tmj", "layer 'Ground', chunk at (40, 0)", "outside the layer"}},
      {"missing tileset file", "tiled/m.tmx", {{"tiled/m.tmx", replace(csv, "tiles.tsx", "gone.tsx")}},
       {"tiled/m.tmx", "tileset gone.tsx", "cannot open"}},
      {"malformed XML", "tiled/m.tmx", {{"tiled/m.tmx", csv.substr(0, csv.size() / 2)}}, {"tiled/m.tmx", "line "}},
      {"unknown compression", "tiled/m.tmx", {{"tiled/m.tmx", replace(zlib, "\"zlib\"", "\"lzma\"")}},
       {"layer 'Ground'", "unknown compression 'lzma'"}},
      {"too few cells in CSV", "tiled/m.tmx", {{"tiled/m.tmx", replace(csv, "0,0,0,0,0,0,", "")}},
       {"layer 'Ground' has 18 cells, expected 24"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(TiledMap::ParseFile(c.path, Files{c.files}, error));
    for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kb::test
