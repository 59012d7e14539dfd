// Sprite sheets are ready as soon as their JSON and their PNG's header are read; the
// pixels are decoded when the sheet is first drawn. A PNG whose header is sound but whose
// pixels are broken is then reported once, not on every frame, and the content check
// (which decodes every image) still refuses it.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/app/ContentCheck.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/SpriteSheet.h"
#include "support/TestGame.h"

namespace kb {
namespace {

class LazySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(content.File("sprites"));
    fs::create_directories(content.File("scenes"));
    fs::copy_file(std::string(KB_CONTENT_DIR) + "/sprites/pickups.png", content.File("sprites/pickups.png"));
    // The same PNG cut off after its header chunk, with noise where the pixels were.
    std::ifstream in(content.File("sprites/pickups.png"), std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    bytes.resize(33);
    for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<char>(i * 37));
    std::ofstream(content.File("sprites/broken.png"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (const char* name : {"pickups", "broken"})
      std::ofstream(content.File(std::string("sprites/") + name + ".json"))
          << R"({"image": ")" << name << R"(.png", "frames": {"f": {"rect": [0, 0, 16, 16]}}})";
    std::ofstream(content.File("scenes/shelf.json")) << R"({"entities": [
      {"name": "Cam", "components": [{"type": "Camera"}]},
      {"name": "Box", "components": [{"type": "SpriteRenderer", "sprite": "sprites/broken.json#f"}]},
      {"name": "Coin", "position": [1, 0], "components": [{"type": "SpriteRenderer", "sprite": "sprites/pickups.json#f"}]}]})";
    std::ofstream(content.File("project.json")) << R"({"scenes": [{"name": "Shelf", "file": "scenes/shelf.json"}]})";
  }

  test::TempDir content;
};

TEST_F(LazySheetTest, ASheetHasItsImageSizeAtOnceAndItsPixelsWhenFirstAskedFor) {
  test::TestGame game{test::TestGameOptions{.contentDir = content.path()}};
  std::string error;
  auto sheet = game->assets().Get<SpriteSheet>("sprites/pickups.json", &error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->imageWidth, 250);
  EXPECT_EQ(sheet->imageHeight, 67);
  SDL_Surface* pixels = sheet->surface();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->w, 250);
  EXPECT_EQ(pixels->h, 67);
}

// The game's own PNGs have a reader of their own; an image of another kind is still read,
// by SDL_image, with the same pixels.
TEST_F(LazySheetTest, AnImageOfAnotherKindIsReadWithTheSamePixels) {
  test::TestGame game{test::TestGameOptions{.contentDir = content.path()}};
  std::string error;
  auto png = game->assets().Get<SpriteSheet>("sprites/pickups.json", &error);
  ASSERT_TRUE(png && png->surface()) << error;
  ASSERT_EQ(SDL_SaveBMP(png->surface(), content.File("sprites/pickups.bmp").c_str()), 0) << SDL_GetError();
  std::ofstream(content.File("sprites/bitmap.json")) << R"({"image": "pickups.bmp", "frames": {"f": {"rect": [0, 0, 16, 16]}}})";
  auto bmp = game->assets().Get<SpriteSheet>("sprites/bitmap.json", &error);
  ASSERT_TRUE(bmp) << error;
  SDL_Surface* a = png->surface();
  SDL_Surface* b = bmp->surface();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->w, a->w);
  ASSERT_EQ(b->h, a->h);
  int opaque = 0, differing = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      const std::uint32_t pa = static_cast<const std::uint32_t*>(a->pixels)[y * a->pitch / 4 + x];
      const std::uint32_t pb = static_cast<const std::uint32_t*>(b->pixels)[y * b->pitch / 4 + x];
      if ((pa >> 24) != 0xFF) continue;
      ++opaque;
      if ((pa & 0xFFFFFF) != (pb & 0xFFFFFF)) ++differing;
    }
  EXPECT_GT(opaque, 100);
  EXPECT_EQ(differing, 0);
}

TEST_F(LazySheetTest, BrokenPixelsAreReportedOnceWhenDrawnAndTheCheckRefusesThem) {
  {
    test::TestGame game{test::TestGameOptions{.contentDir = content.path()}};
    ASSERT_TRUE(game->LoadSceneNow("Shelf"));
    EXPECT_FALSE(game.log().ContainsError("broken.png")) << "only its header is read on loading";
    for (int i = 0; i < 5; ++i) {
      game.Step();
      game->graphics->Render();
    }
    int reports = 0;
    for (const LogLine& line : game.log().Lines())
      if (line.level == LogLevel::Error && line.text.find("broken.png") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1) << "reported when first drawn, not on every frame";
  }
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckContent(content.path(), problems));
  bool named = false;
  for (const std::string& p : problems) named = named || p.find("broken.png: cannot read the image") != std::string::npos;
  EXPECT_TRUE(named) << testing::PrintToString(problems);
  // The check leaves sheets loading lazily for the games after it.
  test::TestGame after{test::TestGameOptions{.contentDir = content.path()}};
  std::string error;
  EXPECT_TRUE(after->assets().Get<SpriteSheet>("sprites/broken.json", &error)) << error;
}

// On the software renderer a sheet's mirrored and tinted copies are made from its texture:
// the image is decoded once, even when the first frame asks for several kinds of copies.
TEST_F(LazySheetTest, CopiesOfADrawnSheetAreMadeFromItsTextureNotItsFileAgain) {
  test::TestGame game{test::TestGameOptions{.contentDir = content.path()}};
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Coin", "components": [{"type": "SpriteRenderer", "sprite": "sprites/pickups.json#f"}]}]})"));
  game.Step();
  game->graphics->Render();
  ASSERT_TRUE(game->graphics->ExactTexels()) << "the headless renderer is the software one";
  std::filesystem::remove(content.File("sprites/pickups.png"));
  auto* coin = game.Find("Coin")->GetComponent<SpriteRenderer>();
  coin->flipX = true;
  coin->color = {1, 0.5f, 0.5f, 1};
  game.Step();
  game->graphics->Render();
  EXPECT_FALSE(game.log().ContainsError("pickups.png")) << "the image was read again for a copy";
  EXPECT_GE(game->graphics->Stats().renderers, 1);
}

std::uint32_t Crc32(const char* data, size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<unsigned char>(data[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A PNG whose header claims an enormous (or empty) picture, its checksum right, so the
// decoder believes it: the sheet is refused from the header alone, in play and in the
// check, instead of reserving gigabytes for pixels the file does not hold.
TEST_F(LazySheetTest, AHeaderClaimingAnImpossibleSizeIsRefusedWithoutDecoding) {
  struct Case {
    std::uint32_t width, height;
    const char* says;
  };
  const Case cases[] = {{20000, 20000, "20000x20000 pixels"}, {16, 20000, "16x20000 pixels"}, {0, 67, "0x67 pixels"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::ifstream in(content.File("sprites/pickups.png"), std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    const auto put = [&](size_t at, std::uint32_t v) {
      for (int k = 0; k < 4; ++k) bytes[at + static_cast<size_t>(k)] = static_cast<char>(v >> (24 - 8 * k));
    };
    put(16, c.width);
    put(20, c.height);
    put(29, Crc32(bytes.data() + 12, 17));  // the chunk's type and data
    std::ofstream(content.File("sprites/broken.png"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const long peakBefore = PeakKilobytes();
    {
      test::TestGame game{test::TestGameOptions{.contentDir = content.path()}};
      std::string error;
      EXPECT_FALSE(game->assets().Get<SpriteSheet>("sprites/broken.json", &error));
      EXPECT_NE(error.find("broken.png: the image's header says " + std::string(c.says)), std::string::npos) << error;
    }
    std::vector<std::string> problems;
    EXPECT_FALSE(CheckContent(content.path(), problems));
    bool named = false;
    for (const std::string& p : problems) named = named || p.find(std::string("broken.png: the image's header says ") + c.says) != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(problems);
    EXPECT_LT(PeakKilobytes() - peakBefore, 200 * 1024) << "memory was reserved for the claimed pixels";
  }
}

}  // namespace
}  // namespace kb
