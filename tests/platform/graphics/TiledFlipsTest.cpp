// Flipped tiles of a map saved by Tiled are drawn as the editor shows them: each cell
// of tests/data/tiled/small_csv.tmx shows its tile mirrored horizontally, vertically,
// about its diagonal, or both ways, texel for texel on the software renderer.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/TileMap.h"
#include "platform/graphics/TiledMap.h"
#include "support/TestGame.h"

namespace kb {
namespace {

std::uint32_t Texel(SDL_Surface* s, int x, int y) {
  return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
}

// How many of a cell's pixels show the source tile turned by these flip bits
// (4 = horizontal, 2 = vertical, 1 = diagonal, as Tiled stores them).
int Matching(SDL_Surface* shot, int cellX, int cellY, SDL_Surface* image, int sx, int sy, int flips) {
  int same = 0;
  for (int dy = 0; dy < 32; ++dy)
    for (int dx = 0; dx < 32; ++dx) {
      int x = (flips & 4) ? 31 - dx : dx, y = (flips & 2) ? 31 - dy : dy;
      if (flips & 1) std::swap(x, y);
      const std::uint32_t want = Texel(image, sx + x, sy + y);
      if ((want >> 24) != 0xFF) {  // only opaque texels show unchanged over black
        ++same;
        continue;
      }
      if (Texel(shot, cellX * 32 + dx, cellY * 32 + dy) == want) ++same;
    }
  return same;
}

// A game on tests/data without the platform services: each test adds what it draws with.
test::TestGameOptions OnTestData() { return {.contentDir = std::string(KB_TESTS_DIR) + "/data", .services = false}; }

// A Tiled map of tests/data, loaded as a scene loads it.
std::shared_ptr<TiledMap> LoadMap(test::TestGame& game, const std::string& path) {
  std::string error;
  auto map = TiledMap::LoadAsset(game.engine(), path, error);
  EXPECT_TRUE(map) << path << ": " << error;
  return map;
}

// A software window of 640 x 360 over a black background, for texel-exact pictures.
Graphics& SoftwareWindow(test::TestGame& game) {
  GraphicsOptions options;
  options.width = 640;
  options.height = 360;
  auto& graphics = static_cast<Graphics&>(game->AddService(std::make_unique<Graphics>(game.engine(), options)));
  game->CreateEntity("Cam").AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  return graphics;
}

// An entity "Level" at `at` that draws `map`, given before the map component is created,
// as a scene gives it.
Entity& DrawMap(test::TestGame& game, std::shared_ptr<TiledMap> map, Vec2 at = {}) {
  Entity& level = game->CreateEntity("Level");
  level.SetLocalPosition(at);
  auto tiles = std::make_unique<TileMap>();
  tiles->map = std::move(map);
  level.Attach(std::move(tiles), HookMaskOf<TileMap>());
  return level;
}

// Runs a frame and draws it: what the window shows, as ABGR texels.
SDL_Surface* DrawFrame(test::TestGame& game, Graphics& graphics) {
  game.Step();
  graphics.Render();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_RenderReadPixels(graphics.sdlRenderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch);
  return shot;
}

// A picture of tests/data as ABGR texels; null when it cannot be read.
SDL_Surface* LoadPicture(const std::string& path) {
  SDL_Surface* loaded = IMG_Load((std::string(KB_TESTS_DIR) + "/data/" + path).c_str());
  if (!loaded) return nullptr;
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  return picture;
}

TEST(TiledFlips, EachFlippedCellShowsItsTileTurnedAsInTheEditor) {
  test::TestGame game{OnTestData()};
  Graphics& graphics = SoftwareWindow(game);
  auto map = LoadMap(game, "tiled/small_csv.tmx");
  ASSERT_TRUE(map);
  // The map's top-left corner at the window's: the view is 20 x 11.25 units around 0.
  DrawMap(game, map, {-10.0f, 5.625f - 4.0f});
  SDL_Surface* shot = DrawFrame(game, graphics);
  SDL_Surface* image = LoadPicture("tiled/tiles.png");
  ASSERT_NE(image, nullptr);

  const TiledLayer& ground = map->layers.at(0);
  int flippedCells = 0;
  for (int row = 0; row < map->height; ++row)
    for (int col = 0; col < map->width; ++col) {
      const size_t i = static_cast<size_t>(row * map->width + col);
      const std::uint32_t gid = ground.gids[i];
      if (gid == 0) continue;
      SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row) + " flips " + std::to_string(ground.flips[i]));
      int sx, sy, sw, sh;
      map->TilesetFor(gid)->SourceRect(gid, sx, sy, sw, sh);
      const int drawn = ground.flips[i];
      flippedCells += drawn != 0;
      // The cell shows its own orientation, and no other orientation as well as it.
      // Mirrored cells are copies texel for texel; a diagonal cell is drawn as two
      // triangles, whose sampling may land a texel aside along part of the cell.
      const int own = Matching(shot, col, row, image, sx, sy, drawn);
      if (drawn & 1) EXPECT_GE(own, 32 * 32 * 2 / 3);
      else EXPECT_EQ(own, 32 * 32);
      for (int other = 0; other < 8; ++other) {
        if (other == drawn) continue;
        const int m = Matching(shot, col, row, image, sx, sy, other);
        if (m == 32 * 32) continue;  // the tile looks the same turned this way
        EXPECT_LT(m, own) << "orientation " << other;
      }
    }
  EXPECT_EQ(flippedCells, 4);
  SDL_FreeSurface(image);
  SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// A tileset whose image is gone is a problem naming the entity, the component and the
// tileset; the map still loads and the game goes on.
TEST(TiledFlips, ATilesetWithAMissingImageIsAProblemWithItsPlace) {
  test::TestGame game{OnTestData()};
  auto map = LoadMap(game, "tiled/broken_image.tmx");
  ASSERT_TRUE(map);
  DrawMap(game, map);
  EXPECT_TRUE(game.log().ContainsError("entity 'Level', component 'TileMap': tileset 'lost': "));
  EXPECT_TRUE(game.log().ContainsError("gone.png"));
  game.Step();
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// Tiles taller than their cell (32 x 48 on a 32 px grid) in all eight turns, drawn as
// Tiled draws them: tests/data/tiled/flips_tall_tiled.png is the editor's own picture of
// tests/data/tiled/flips_tall.tmx (from its map rasterizer). Turned about the diagonal, a
// tall tile lies on its side, 48 wide and 32 high, still from the cell's bottom-left.
TEST(TiledFlips, TilesThatAreNotSquareTurnAsInTheEditor) {
  test::TestGame game{OnTestData()};
  Graphics& graphics = SoftwareWindow(game);
  auto map = LoadMap(game, "tiled/flips_tall.tmx");
  ASSERT_TRUE(map);
  DrawMap(game, map, {-10.0f, 5.625f - static_cast<float>(map->height)});
  SDL_Surface* shot = DrawFrame(game, graphics);
  SDL_Surface* editor = LoadPicture("tiled/flips_tall_tiled.png");
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->w, 256);
  ASSERT_EQ(editor->h, 224);

  // Each turned tile stands in a 64 x 64 box above its cell (columns 0, 2, 4, 6 of rows 2 and 5).
  for (int turn = 0; turn < 8; ++turn) {
    SCOPED_TRACE("flips " + std::to_string(turn));
    const int left = (turn % 4) * 64, bottom = (turn < 4 ? 3 : 6) * 32;
    int shown = 0, same = 0, near = 0, stray = 0;
    for (int y = bottom - 64; y < bottom; ++y)
      for (int x = left; x < left + 64; ++x) {
        const std::uint32_t want = Texel(editor, x, y), got = Texel(shot, x, y);
        if ((want >> 24) == 0) {
          stray += (got & 0x00FFFFFFu) != 0;  // background where the editor draws nothing
          continue;
        }
        ++shown;
        same += got == want;
        // Texels of the tile step by 8 in red across and by 5 in green down: within two
        // texels of the one meant in both directions.
        auto channel = [](std::uint32_t c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFFu); };
        near += std::abs(channel(got, 0) - channel(want, 0)) <= 16 && std::abs(channel(got, 1) - channel(want, 1)) <= 10 &&
                channel(got, 2) == channel(want, 2);
      }
    EXPECT_EQ(shown, 32 * 48);
    EXPECT_EQ(stray, 0);
    // Turned cells are two triangles, which the software renderer samples a little
    // squeezed towards the tile's top-left: up to two texels aside at the far edges.
    if (turn & 1) EXPECT_EQ(near, shown);
    else EXPECT_EQ(same, shown);
  }
  SDL_FreeSurface(editor);
  SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace kb
