// The software renderer's shortcuts draw the picture plain SDL calls draw, pixel for
// pixel: large copies split by opacity (clear blocks skipped) and tiles clear all
// through left out, the dim parts of light gradients left out (and the light map where
// no lamp is in view), the interface's scaled panels copied from copies scaled once, and
// the world scaled into the window by hand, also where the picture overhangs the window
// or is scaled three times.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/LightPass.h"
#include "platform/graphics/internal/OpacityParts.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(DrawingShortcuts, ALevelFrameIsThePictureOfPlainCopies) {
  struct Case {
    const char* scene;
    int width, height;
    const char* what;
    int steps = 400;      // the title card is gone, the interface and lamps are up
    bool lamps = true;    // a point light in view
    bool split = true;    // a background with clear parts
    // Levels a colour may be off: SDL blends a scaled, faded copy with rounding of its
    // own, a level or two off the 1:1 blend of the copy scaled once.
    int tolerance = 0;
  };
  const Case cases[] = {
      {"Level 1", 1280, 720, "twice the view, lamps lit"},
      {"Level 1", 1283, 723, "a picture overhanging the window's left and top edges"},
      {"Level 1", 1918, 1078, "three times, overhanging every edge by part of an art pixel"},
      {"Level 5", 1920, 1080, "three times the view"},
      {"Level 7", 720, 1280, "a window held upright, no lamp in view: the global light alone", 400, false},
      {"Level 10", 1280, 720, "the castle"},
      {"Main Menu", 1280, 720, "the menu's backdrop, opaque, and the title's faded ink scaled once", 400, false, false,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ", " + std::to_string(c.width) + "x" + std::to_string(c.height) + ": " + c.what);
    test::TestGame game(test::TestGameOptions{.width = c.width, .height = c.height});
    ASSERT_TRUE(game->LoadSceneNow(c.scene));
    game.Step(c.steps);
    Graphics& graphics = *game->graphics;
    ASSERT_TRUE(graphics.DrawingShortcuts());
    // The interface's scaled copies are made once asked for at one size for half a second.
    for (int i = 0; i < 30; ++i) graphics.Render();
    const std::vector<std::uint32_t> fast = test::RenderAndRead(graphics);
    EXPECT_EQ(graphics.lightPass().LastPointLights() > 0, c.lamps);
    if (c.split) {
      EXPECT_GT(graphics.Stats().splitCopies, 0) << "the backgrounds were split";
    }
    EXPECT_GT(graphics.Stats().prescaledCopies, 0) << "the interface's panels were scaled once";
    EXPECT_TRUE(graphics.Stats().scaledByHand);
    graphics.UseDrawingShortcuts(false);
    const std::vector<std::uint32_t> plain = test::RenderAndRead(graphics);
    EXPECT_EQ(graphics.Stats().splitCopies, 0);
    EXPECT_EQ(graphics.Stats().prescaledCopies, 0);
    EXPECT_FALSE(graphics.Stats().scaledByHand);
    ASSERT_EQ(fast.size(), plain.size());
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < fast.size(); ++i)
      for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((fast[i] >> shift) & 0xFF), b = static_cast<int>((plain[i] >> shift) & 0xFF);
        if (std::abs(a - b) > c.tolerance) {
          if (differ++ == 0) first = i;
          break;
        }
      }
    EXPECT_EQ(differ, 0u) << "first at " << first % static_cast<size_t>(c.width) << ","
                          << first / static_cast<size_t>(c.width);
  }
}

// An image of `w` x `h` texels whose alpha is given by `alphaAt`.
struct Picture {
  int w, h;
  std::vector<std::uint32_t> texels;
  template <typename F>
  Picture(int width, int height, F alphaAt) : w(width), h(height), texels(static_cast<size_t>(width * height)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        texels[static_cast<size_t>(y * w + x)] = (static_cast<std::uint32_t>(alphaAt(x, y)) << 24) | 0x336699u;
  }
  int AlphaAt(int x, int y) const { return static_cast<int>(texels[static_cast<size_t>(y * w + x)] >> 24); }
};

TEST(DrawingShortcuts, OpacityPartsCoverWhatShowsOnceAndSolidPartsAreOpaque) {
  struct Case {
    const char* what;
    Picture picture;
    SDL_Rect src;
    size_t maxParts;  // merged across and down into at most this many
  };
  const Case cases[] = {
      {"all clear", Picture(64, 48, [](int, int) { return 0; }), {0, 0, 64, 48}, 0},
      {"all solid, in one part", Picture(64, 48, [](int, int) { return 255; }), {0, 0, 64, 48}, 1},
      {"clear sky over solid hills with a ragged edge",
       Picture(96, 64, [](int x, int y) { return y > 30 + (x * 7) % 5 ? 255 : 0; }), {0, 0, 96, 64}, 3},
      {"a soft edge is mixed", Picture(64, 64, [](int x, int) { return x < 20 ? 0 : x < 40 ? 128 : 255; }),
       {0, 0, 64, 64}, 3},
      {"a frame inside a sheet, not on the block grid",
       Picture(100, 90, [](int x, int y) { return (x / 9 + y / 7) % 3 == 0 ? 255 : (x + y) % 11 ? 0 : 60; }),
       {5, 3, 83, 77}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OpacityPart> parts;
    SplitByOpacity(c.picture.texels.data(), c.picture.w * 4, 0xFF000000u, c.src, parts);
    EXPECT_LE(parts.size(), c.maxParts);
    // Every texel that is not clear is in exactly one part, no part reaches outside the
    // source, and a part drawn unblended holds only opaque texels.
    std::vector<int> cover(static_cast<size_t>(c.picture.w * c.picture.h), 0);
    for (const OpacityPart& p : parts) {
      ASSERT_GE(p.src.x, c.src.x);
      ASSERT_GE(p.src.y, c.src.y);
      ASSERT_LE(p.src.x + p.src.w, c.src.x + c.src.w);
      ASSERT_LE(p.src.y + p.src.h, c.src.y + c.src.h);
      for (int y = p.src.y; y < p.src.y + p.src.h; ++y)
        for (int x = p.src.x; x < p.src.x + p.src.w; ++x) {
          ++cover[static_cast<size_t>(y * c.picture.w + x)];
          if (p.solid) {
            ASSERT_EQ(c.picture.AlphaAt(x, y), 255) << "texel " << x << "," << y << " in a solid part";
          }
        }
    }
    for (int y = c.src.y; y < c.src.y + c.src.h; ++y)
      for (int x = c.src.x; x < c.src.x + c.src.w; ++x) {
        const int n = cover[static_cast<size_t>(y * c.picture.w + x)];
        ASSERT_LE(n, 1) << "texel " << x << "," << y << " drawn twice";
        if (c.picture.AlphaAt(x, y) != 0) {
          ASSERT_EQ(n, 1) << "texel " << x << "," << y << " left out";
        }
      }
  }
}

}  // namespace
}  // namespace kb
