// Ground themes of the level layouts: a layout with `; theme: snow` (cave, castle,
// forest) is drawn from that theme's tiles, every role of the autotiling in its place;
// the themed tiles come after the valley's in the shared tileset, so the first valley's
// map still names only the valley's grass and dirt, and the tileset covers the whole
// tile sheet Tiled shows.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/TestData.h"

namespace kb {
namespace {

using test::ReadJson;

struct TileNames {
  nlohmann::json tileset;
  std::map<std::pair<int, int>, std::string> byCorner;  // frame rect's corner -> name

  TileNames() {
    tileset = ReadJson(std::string(KB_CONTENT_DIR) + "/tilemaps/tiles.tsj");
    const nlohmann::json sheet = ReadJson(std::string(KB_CONTENT_DIR) + "/sprites/tiles.json");
    for (const auto& [name, f] : sheet.at("frames").items())
      byCorner[{f.at("rect")[0].get<int>(), f.at("rect")[1].get<int>()}] = name;
  }
  // The sheet's name of a tile id, found where the tileset's grid puts that tile.
  std::string NameOf(int id) const {
    const int cols = tileset.at("columns"), margin = tileset.at("margin"), spacing = tileset.at("spacing");
    const int step = tileset.at("tilewidth").get<int>() + spacing;
    auto it = byCorner.find({margin + (id % cols) * step, margin + (id / cols) * step});
    return it == byCorner.end() ? "(no frame)" : it->second;
  }
};

// Ground layer of a map as rows of sheet names ("" for an empty cell).
std::vector<std::vector<std::string>> GroundOf(const std::string& mapFile, const TileNames& names) {
  const nlohmann::json map = ReadJson(mapFile);
  std::vector<std::vector<std::string>> rows;
  for (const auto& layer : map.at("layers")) {
    if (layer.at("name") != "Ground") continue;
    const int w = layer.at("width");
    const auto& data = layer.at("data");
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (i % static_cast<std::size_t>(w) == 0) rows.emplace_back();
      const int gid = data[i].get<int>();
      rows.back().push_back(gid == 0 ? "" : names.NameOf(gid - 1));
    }
  }
  return rows;
}

TEST(GroundThemesTest, AThemedLayoutDrawsEveryRoleFromItsTheme) {
  const TileNames names;
  for (const std::string theme : {"cave", "castle", "snow", "forest"}) {
    SCOPED_TRACE(theme);
    // tests/data/themes/THEME.txt: a 5x3 block, a pillar two high, a ledge three wide.
    const auto g = GroundOf(std::string(KB_TESTS_DIR) + "/data/themes/" + theme + ".json", names);
    ASSERT_EQ(g.size(), 5u);
    const std::vector<std::pair<std::pair<int, int>, std::string>> expect = {
        {{1, 1}, "top_left"},     {{2, 1}, "top_mid"},        {{5, 1}, "top_right"}, {{8, 1}, "top_single"},
        {{1, 2}, "left"},         {{5, 2}, "right"},          {{1, 3}, "bottom_left"}, {{3, 3}, "bottom"},
        {{5, 3}, "bottom_right"}, {{6, 4}, "top_left"},       {{8, 4}, "top_right"}};
    for (const auto& [cell, role] : expect)
      EXPECT_EQ(g[static_cast<std::size_t>(cell.second)][static_cast<std::size_t>(cell.first)], theme + "_" + role)
          << "cell " << cell.first << "," << cell.second;
    const std::string inside = g[2][3];
    EXPECT_EQ(inside.rfind(theme + "_fill", 0), 0u) << inside;
    for (const auto& row : g)
      for (const auto& n : row)
        if (!n.empty()) {
          EXPECT_EQ(n.rfind(theme + "_", 0), 0u) << n;
        }
  }
}

TEST(GroundThemesTest, TheValleysMapKeepsItsOwnTilesAndTheTilesetCoversTheSheet) {
  const TileNames names;
  int ground = 0;
  for (const auto& row : GroundOf(std::string(KB_CONTENT_DIR) + "/tilemaps/level1.json", names))
    for (const auto& n : row) {
      if (n.empty()) continue;
      ++ground;
      for (const std::string theme : {"cave_", "castle_", "snow_", "forest_"})
        EXPECT_NE(n.rfind(theme, 0), 0u) << "the first valley drawn with " << n;
      EXPECT_NE(n, "(no frame)");
    }
  EXPECT_GT(ground, 0);
  // Tiled cuts the image by the tileset's numbers: they must match the sheet itself.
  SDL_Surface* png = IMG_Load((std::string(KB_CONTENT_DIR) + "/sprites/tiles.png").c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(names.tileset.at("imagewidth").get<int>(), png->w);
  EXPECT_EQ(names.tileset.at("imageheight").get<int>(), png->h);
  SDL_FreeSurface(png);
  EXPECT_EQ(names.tileset.at("tilecount").get<std::size_t>(), names.byCorner.size());
  for (int id = 0; id < names.tileset.at("tilecount").get<int>(); ++id) EXPECT_NE(names.NameOf(id), "(no frame)") << id;
}

}  // namespace
}  // namespace kb
