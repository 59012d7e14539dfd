// Sheets drawn as sprites keep only their frames' visible boxes, packed: the boxes lie
// inside the packed image, apart from each other, and sprites and tiled areas drawn from
// them show what the whole sheet shows.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ParallaxBackground.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/SpriteSheet.h"
#include "platform/graphics/internal/FramePacking.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(FramePacking, BoxesLieInsideTheImageApartFromEachOther) {
  struct Case {
    const char* what;
    int width;
    std::vector<PackedBox> boxes;
  };
  const Case cases[] = {
      {"one box", 64, {{10, 12}}},
      {"a row that overflows into a second", 40, {{15, 10}, {15, 8}, {15, 9}, {5, 3}}},
      {"a box wider than the image widens it", 16, {{30, 4}, {4, 4}}},
      {"clear frames take no room", 32, {{0, 0}, {8, 8}, {0, 0}}},
      {"many boxes of mixed sizes", 100, {{48, 48}, {7, 30}, {48, 20}, {1, 1}, {33, 47}, {12, 12}, {60, 5}, {2, 40}}},
  };
  // The free border and spacing asked for, in texels: one keeps a box at x 1, so the checks below
  // count it on both sides of every box and at the image's edges.
  constexpr int gap = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // PackBoxes writes each box's place into the list and may raise the width, so both are copied
    // from the constant case. The box 30 wide needs 1 + 30 + 1 = 32 texels, so its image must grow
    // from 16 to at least 32.
    std::vector<PackedBox> boxes = c.boxes;
    int width = c.width;
    const int height = PackBoxes(boxes, width, gap);
    EXPECT_GE(width, c.width);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const PackedBox& a = boxes[i];
      // A box without width stands for a frame with nothing to show. It takes no room, so its x
      // and y mean nothing and are not checked.
      if (a.w == 0) continue;
      EXPECT_GE(a.x, gap);
      EXPECT_GE(a.y, gap);
      EXPECT_LE(a.x + a.w + gap, width) << "box " << i;
      EXPECT_LE(a.y + a.h + gap, height) << "box " << i;
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const PackedBox& b = boxes[j];
        if (b.w == 0) continue;
        // Two boxes are apart when the gap lies between them along at least one axis; they may
        // overlap along the other. A box at x 1, 15 wide, lets a neighbour in the same row start
        // at 17 or later.
        const bool apart = a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y ||
                           b.y + b.h + gap <= a.y;
        EXPECT_TRUE(apart) << "boxes " << i << " and " << j;
      }
    }
  }
  // With nothing to place the height is 0: not even the border is kept.
  std::vector<PackedBox> none{{0, 0}};
  int width = 8;
  EXPECT_EQ(PackBoxes(none, width, gap), 0);
}

TEST(FramePacking, TheVisibleBoxIsTheSmallestAroundEveryTexelThatShows) {
  std::vector<std::uint8_t> texels(8 * 6 * 4, 0);
  // Sets only the fourth byte of a texel, its alpha, and to 1, the faintest value that still
  // counts as visible. For texel (2, 1) that is byte (1 * 8 + 2) * 4 + 3 = 43.
  auto show = [&](int x, int y) { texels[static_cast<size_t>((y * 8 + x) * 4 + 3)] = 1; };
  int x0, y0, w, h;
  VisibleBox(texels.data(), 8 * 4, 8, 6, x0, y0, w, h);
  // For an image that is clear all through, only the width of 0 is relied on; the corner is left
  // unchecked.
  EXPECT_EQ(w, 0) << "clear all through";
  show(2, 1);
  show(5, 4);
  VisibleBox(texels.data(), 8 * 4, 8, 6, x0, y0, w, h);
  EXPECT_EQ(x0, 2);
  EXPECT_EQ(y0, 1);
  // Both end texels belong to the box: columns 2 to 5 give 5 - 2 + 1 = 4, and rows 1 to 4 give 4
  // as well.
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
}

// The window's pixels with a sprite of the ninja's sheet and a tiled area of the same
// frame drawn: from the sheet's packed boxes, or (`whole`) from its whole image.
std::vector<std::uint32_t> DrawnWithTiles(bool whole, Vec2 tiles, bool mirrored, bool& packed) {
  test::TestGame game(test::TestGameOptions{.width = 640, .height = 360});
  Graphics& graphics = *game->graphics;
  game->CreateEntity("Cam").AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  SpriteRef sprite;
  std::string error;
  EXPECT_TRUE(SpriteRef::Parse(game.engine(), "sprites/ninja.json#idle_0", sprite, error)) << error;
  if (whole) graphics.TextureOf(sprite.sheet);  // drawn whole before any sprite asks
  game->CreateEntity("Ninja").AddComponent<SpriteRenderer>().sprite = sprite;
  Entity& row = game->CreateEntity("Row");
  row.SetLocalPosition({-2.0f, 1.0f});
  auto& tiled = row.AddComponent<SpriteRenderer>();
  tiled.sprite = sprite;
  tiled.drawMode = SpriteDrawMode::Tiled;
  tiled.flipX = mirrored;
  // The area is given in world units, so the count of tiles is multiplied by one frame's size. A
  // count of 2.4 across gives two whole frames and a third cut at 0.4 of its width.
  tiled.size = {tiles.x * sprite.WorldSize().x, tiles.y * sprite.WorldSize().y};
  game.Step();
  std::vector<std::uint32_t> pixels = test::RenderAndRead(graphics);
  // Asked only after the frame is rendered, because a sheet's texture is made when it is first
  // drawn, and before the game that owns the renderer goes away.
  packed = sprite.sheet->packedTexture != nullptr;
  return pixels;
}

TEST(FramePacking, SpritesAndTiledAreasFromPackedBoxesShowWhatTheWholeSheetShows) {
  struct Case {
    const char* what;
    Vec2 tiles;  // frames across and up
    bool mirrored;
  };
  const Case cases[] = {
      {"three whole frames", {3.0f, 1.0f}, false},
      {"cut across and at the top", {2.4f, 1.7f}, false},
      {"mirrored, cut across", {2.6f, 1.0f}, true},
      {"a sliver of a frame", {0.2f, 0.3f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags start at the value that fails the checks below, so a pass shows that the helper
    // really set them.
    bool packed = false, wholePacked = true;
    // Each picture comes from a game of its own. Asking for the whole texture decides how a sheet
    // is kept from then on, so the two ways cannot be compared within one game.
    const std::vector<std::uint32_t> fromBoxes = DrawnWithTiles(false, c.tiles, c.mirrored, packed);
    const std::vector<std::uint32_t> fromWhole = DrawnWithTiles(true, c.tiles, c.mirrored, wholePacked);
    EXPECT_TRUE(packed) << "a sheet drawn as sprites and tiled areas keeps its boxes";
    EXPECT_FALSE(wholePacked);
    ASSERT_EQ(fromBoxes.size(), fromWhole.size());
    size_t differ = 0, lit = 0;
    for (size_t i = 0; i < fromBoxes.size(); ++i) {
      // The top byte of each pixel is masked off, so only the three colour bytes are compared. The
      // camera's background is black, so a colour other than zero means that a sprite was drawn
      // there.
      differ += (fromBoxes[i] & 0xFFFFFF) != (fromWhole[i] & 0xFFFFFF) ? 1 : 0;
      lit += (fromWhole[i] & 0xFFFFFF) != 0 ? 1 : 0;
    }
    // Two black pictures would also be equal; this makes sure there was something to compare.
    EXPECT_GT(lit, 200u);
    EXPECT_EQ(differ, 0u) << "of " << lit << " lit pixels";
  }
}

// The window's pixels with the bamboo strip drawn as a background, the camera at `camera`:
// from its blocks that show, packed, or (`whole`) from its whole image.
std::vector<std::uint32_t> DrawnStrip(bool whole, Vec2 camera, bool& packed) {
  test::TestGame game(test::TestGameOptions{.width = 1280, .height = 720});
  Graphics& graphics = *game->graphics;
  Entity& cam = game->CreateEntity("Cam");
  cam.AddComponent<Camera>().backgroundColor = {0.2f, 0.1f, 0.3f, 1};
  cam.SetLocalPosition(camera);
  SpriteRef sprite;
  std::string error;
  EXPECT_TRUE(SpriteRef::Parse(game.engine(), "sprites/bg_foliage.json#bg_foliage", sprite, error)) << error;
  if (whole) graphics.TextureOf(sprite.sheet);
  Entity& strip = game->CreateEntity("Bamboo");
  strip.SetLocalPosition({-3.3f, -5.0f});
  auto& background = strip.AddComponent<ParallaxBackground>();
  background.sprite = sprite;
  background.verticalFactor = 0.3f;
  game.Step();
  std::vector<std::uint32_t> pixels = test::RenderAndRead(graphics);
  packed = sprite.sheet->packedTexture != nullptr;
  return pixels;
}

TEST(FramePacking, ABackgroundStripFromItsPackedBlocksShowsWhatTheWholeStripShows) {
  // Besides the origin, the camera stands at fractions of a unit on either side of it, so the
  // edges of the packed blocks do not fall neatly on window pixels, where a seam or a shift by one
  // texel would be easy to miss.
  for (Vec2 camera : {Vec2{0.0f, 0.0f}, Vec2{13.37f, 2.71f}, Vec2{-27.05f, -1.3f}}) {
    SCOPED_TRACE("camera at " + std::to_string(camera.x) + ", " + std::to_string(camera.y));
    bool packed = false, wholePacked = true;
    const std::vector<std::uint32_t> fromBlocks = DrawnStrip(false, camera, packed);
    const std::vector<std::uint32_t> fromWhole = DrawnStrip(true, camera, wholePacked);
    EXPECT_TRUE(packed) << "the mostly clear bamboo strip keeps only its blocks that show";
    EXPECT_FALSE(wholePacked);
    ASSERT_EQ(fromBlocks.size(), fromWhole.size());
    size_t differ = 0;
    // Here the whole pixel value is compared, the top byte included.
    for (size_t i = 0; i < fromBlocks.size(); ++i) differ += fromBlocks[i] != fromWhole[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u);
  }
}

TEST(FramePacking, APackedSheetHoldsAtMostThreeQuartersOfItsImage) {
  test::TestGame game(test::TestGameOptions{.width = 640, .height = 360});
  game->CreateEntity("Cam").AddComponent<Camera>();
  SpriteRef sprite;
  std::string error;
  ASSERT_TRUE(SpriteRef::Parse(game.engine(), "sprites/ninja.json#idle_0", sprite, error)) << error;
  game->CreateEntity("Ninja").AddComponent<SpriteRenderer>().sprite = sprite;
  game.Step();
  // The picture itself is not looked at: rendering is what makes the packed texture that the
  // checks below examine.
  game->graphics->Render();
  const SpriteSheet& sheet = *sprite.sheet;
  ASSERT_NE(sheet.packedTexture, nullptr);
  EXPECT_EQ(sheet.texture, nullptr) << "no whole texture for a sheet drawn only as sprites";
  // Multiplying both sides keeps the comparison in whole numbers: packed * 4 <= whole * 3. An
  // image of 100x100 texels could keep at most 7500 of its 10000.
  EXPECT_LE(sheet.packedWidth * sheet.packedHeight * 4, sheet.imageWidth * sheet.imageHeight * 3);
}

}  // namespace
}  // namespace kb
