// A background strip is placed by its bottom edge, so the art may leave out the fully
// clear rows above its picture (pixels the game would otherwise decode and hold for
// nothing): every window shows the cut strip exactly where and as it showed the whole
// one, whatever its size and wherever the camera has climbed.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Entity.h"
#include "platform/graphics/Graphics.h"
#include "support/TestGame.h"

namespace kb {
namespace {

constexpr int kClearRows = 120;  // put back above the cut art to make the whole strip

class CroppedStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(content.File("sprites"));
    fs::copy_file(std::string(KB_CONTENT_DIR) + "/sprites/bg_hills.png", content.File("sprites/cut.png"));
    SDL_Surface* cut = IMG_Load(content.File("sprites/cut.png").c_str());
    ASSERT_NE(cut, nullptr) << IMG_GetError();
    cutHeight = cut->h;
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, cut->w, cut->h + kClearRows, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(whole, nullptr);
    SDL_FillRect(whole, nullptr, 0);
    SDL_SetSurfaceBlendMode(cut, SDL_BLENDMODE_NONE);
    SDL_Rect at{0, kClearRows, cut->w, cut->h};
    SDL_BlitSurface(cut, nullptr, whole, &at);
    ASSERT_EQ(IMG_SavePNG(whole, content.File("sprites/whole.png").c_str()), 0) << IMG_GetError();
    const int w = cut->w, h = cut->h;
    SDL_FreeSurface(whole);
    SDL_FreeSurface(cut);
    // The cut frame's pivot keeps the picture's centre where the whole frame had it, as
    // the art generator writes it.
    std::ofstream(content.File("sprites/cut.json"))
        << R"({"image": "cut.png", "frames": {"strip": {"rect": [0, 0, )" << w << ", " << h << R"(], "pivot": [0.5, )"
        << 0.5 * (h + kClearRows) / h << "]}}}";
    std::ofstream(content.File("sprites/whole.json"))
        << R"({"image": "whole.png", "frames": {"strip": {"rect": [0, 0, )" << w << ", " << h + kClearRows << "]}}}";
    std::ofstream(content.File("project.json")) << R"({"scenes": []})";
  }

  // The window after one frame of a strip of `sheet` seen from `camera`, as ABGR texels.
  SDL_Surface* Shot(const std::string& sheet, int width, int height, Vec2 camera, float verticalFactor) {
    test::TestGame game{test::TestGameOptions{.contentDir = content.path(), .width = width, .height = height}};
    const bool loaded = game.LoadScene(R"({"entities": [
      {"name": "Cam", "position": [)" + std::to_string(camera.x) + ", " + std::to_string(camera.y) +
                                       R"(], "components": [{"type": "Camera", "backgroundColor": "#ff00ff"}]},
      {"name": "Hills", "position": [0.3, -5.625], "components": [{"type": "ParallaxBackground",
        "sprite": "sprites/)" + sheet + R"(.json#strip", "verticalFactor": )" +
                                       std::to_string(verticalFactor) + "}]}]}");
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(game->LastLoadProblems().empty()) << game->LastLoadProblems().front().Text();
    game.Step();
    const std::string file = game.dataDir() + "/" + sheet + ".png";
    if (!game->graphics->SaveScreenshot(file)) return nullptr;
    SDL_Surface* read = IMG_Load(file.c_str());
    if (!read) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(read);
    return s;
  }

  test::TempDir content;
  int cutHeight = 0;
};

TEST_F(CroppedStripTest, ACutStripDrawsTheSamePixelsAsTheWholeOne) {
  ASSERT_GT(cutHeight, 0);
  struct Case {
    int width, height;
    Vec2 camera;
    float verticalFactor;
    const char* what;
  };
  const Case cases[] = {
      {1280, 720, {0.0f, 0.0f}, 1.0f, "the strip as a level starts"},
      {1366, 768, {13.37f, 4.21f}, 0.9f, "a window of no whole scale, the camera up and sideways"},
      {1920, 1080, {-7.05f, 9.6f}, 0.9f, "climbed until the strip's top is low in the view"},
      {720, 1280, {2.5f, -3.3f}, 0.8f, "a phone held upright"},
      {720, 1280, {0.61f, 2.0f}, 0.0f, "a strip that stays put while the camera moves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* whole = Shot("whole", c.width, c.height, c.camera, c.verticalFactor);
    SDL_Surface* cut = Shot("cut", c.width, c.height, c.camera, c.verticalFactor);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->w, whole->w);
    ASSERT_EQ(cut->h, whole->h);
    int differ = 0, strip = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < whole->h; ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(whole->pixels) + y * whole->pitch);
      const auto* b = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(cut->pixels) + y * cut->pitch);
      for (int x = 0; x < whole->w; ++x) {
        if ((a[x] & 0xFFFFFFu) != 0xFF00FFu) ++strip;
        if (a[x] == b[x]) continue;
        if (differ++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
    const int pixels = whole->w * whole->h;
    SDL_FreeSurface(whole);
    SDL_FreeSurface(cut);
    EXPECT_EQ(differ, 0) << "window pixels differ, the first at (" << firstX << ", " << firstY << ")";
    EXPECT_GT(strip, 0) << "the strip is not in view: the case shows nothing";
    EXPECT_LT(strip, pixels) << "the strip's top edge, where the cut is, is not in view";
  }
}

}  // namespace
}  // namespace kb
