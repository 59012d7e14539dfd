// The background strips of the levels repeat sideways without a seam: where one copy of a
// strip meets the next, the join looks no harsher than the strip's own neighbouring columns
// there (a tree or roof cut off at an edge shows up as a hard line every 20 units). Skies
// are the back of the picture: not a single pixel of them may be see-through.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace kb {
namespace {

struct Strip {
  std::string sheet, frame;
  int x = 0, y = 0, w = 0, h = 0;
};

struct Image {
  SDL_Surface* s = nullptr;
  explicit Image(const std::string& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Image() { SDL_FreeSurface(s); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  std::uint32_t At(int x, int y) const { return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }
};

int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int k = 0; k < 32; k += 8) d += std::abs(static_cast<int>((a >> k) & 0xFF) - static_cast<int>((b >> k) & 0xFF));
  return d;
}

// Rows in which column a and column b of the strip differ plainly (more than ordered
// dithering between two neighbouring palette colours does).
int HardRows(const Image& img, const Strip& st, int a, int b) {
  int n = 0;
  for (int y = 0; y < st.h; ++y) n += Distance(img.At(st.x + a, st.y + y), img.At(st.x + b, st.y + y)) > 80 ? 1 : 0;
  return n;
}

std::vector<Strip> StripsOf(const std::filesystem::path& json) {
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(text.str());
  std::vector<Strip> out;
  for (const auto& [name, f] : doc.at("frames").items()) {
    const auto& r = f.at("rect");
    out.push_back({json.stem().string(), name, r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()});
  }
  return out;
}

std::vector<std::filesystem::path> BackgroundSheets() {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(std::string(KB_CONTENT_DIR) + "/sprites")) {
    const std::string name = e.path().filename().string();
    if (name.rfind("bg_", 0) == 0 && e.path().extension() == ".json") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(BackgroundStripsTest, EveryStripJoinsItsNextCopyWithoutASeam) {
  const auto sheets = BackgroundSheets();
  ASSERT_FALSE(sheets.empty());
  for (const auto& json : sheets) {
    Image img(json.parent_path().string() + "/" + json.stem().string() + ".png");
    ASSERT_NE(img.s, nullptr) << json;
    for (const Strip& st : StripsOf(json)) {
      SCOPED_TRACE(st.sheet + "#" + st.frame);
      ASSERT_GE(st.w, 16);
      const int seam = HardRows(img, st, st.w - 1, 0);
      int around = 0;
      for (int k = 0; k < 4; ++k) {
        around = std::max(around, HardRows(img, st, st.w - 2 - k, st.w - 1 - k));
        around = std::max(around, HardRows(img, st, k, k + 1));
      }
      EXPECT_LE(seam, around + 2) << "rows that break at the join; the columns beside it break in at most " << around;
    }
  }
}

// Props that are laid end to end along a level join the same way.
TEST(BackgroundStripsTest, PropsMadeToTileSidewaysJoinWithoutASeam) {
  const std::filesystem::path json = std::string(KB_CONTENT_DIR) + "/sprites/moods.json";
  Image img(std::string(KB_CONTENT_DIR) + "/sprites/moods.png");
  ASSERT_NE(img.s, nullptr);
  const auto strips = StripsOf(json);
  for (const std::string name : {"castle_wall", "village_fence"}) {
    SCOPED_TRACE(name);
    auto it = std::find_if(strips.begin(), strips.end(), [&](const Strip& s) { return s.frame == name; });
    ASSERT_NE(it, strips.end());
    const int beside = std::max(HardRows(img, *it, it->w - 2, it->w - 1), HardRows(img, *it, 0, 1));
    EXPECT_LE(HardRows(img, *it, it->w - 1, 0), beside + 1);
  }
}

TEST(BackgroundStripsTest, SkiesCoverTheirWholeStrip) {
  int skies = 0;
  for (const auto& json : BackgroundSheets()) {
    Image img(json.parent_path().string() + "/" + json.stem().string() + ".png");
    ASSERT_NE(img.s, nullptr) << json;
    for (const Strip& st : StripsOf(json)) {
      if (st.frame.size() < 4 || st.frame.compare(st.frame.size() - 4, 4, "_sky") != 0) continue;
      ++skies;
      int clear = 0;
      for (int y = 0; y < st.h; ++y)
        for (int x = 0; x < st.w; ++x) clear += (img.At(st.x + x, st.y + y) >> 24) < 255 ? 1 : 0;
      EXPECT_EQ(clear, 0) << st.sheet << "#" << st.frame << ": see-through pixels in a sky";
    }
  }
  EXPECT_GT(skies, 0);
}

}  // namespace
}  // namespace kb
