#include "platform/graphics/Font.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/graphics/internal/FreeTypeLibrary.h"

namespace kb {

namespace {

// One FreeType library for every font of the run, made on first use and kept to the end
// (fonts are opened and drawn on the main thread only). Null, with `why` set, when the
// library cannot be loaded or started.
FT_Library FontLibrary(std::string* why = nullptr) {
  static std::string failure;
  static FT_Library library = [] {
    if (!freetype::Load(failure)) return FT_Library{};
    FT_Library made = nullptr;
    if (freetype::Get().Init_FreeType(&made) == 0) return made;
    failure = "FreeType does not start";
    return FT_Library{};
  }();
  if (!library && why) *why = failure;
  return library;
}

std::string FontErrorText(FT_Error code) {
  const char* text = freetype::Get().ErrorString ? freetype::Get().ErrorString(code) : nullptr;
  return text ? std::string(text) : "FreeType error " + std::to_string(code);
}

// 26.6 fixed point to whole pixels, rounded up.
int CeilPixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// The code point of UTF-8 text at `i`, moving `i` past it. A broken or overlong sequence,
// a surrogate or a value past Unicode's last reads as U+FFFD (shown as the font's box).
std::uint32_t NextCodePointOf(std::string_view s, size_t& i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  std::uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1Fu;
  else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0Fu;
  else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07u;
  else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + static_cast<size_t>(k) >= s.size() || (at(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
      i += static_cast<size_t>(k);  // the next character starts at the byte that broke it
      return 0xFFFD;
    }
    cp = (cp << 6) | (at(i + static_cast<size_t>(k)) & 0x3Fu);
  }
  i += static_cast<size_t>(extra) + 1;
  static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
  return cp;
}

}  // namespace

// One pixel size of the font: its scale of the face, line metrics and the glyphs drawn
// at it so far (each rasterised once).
struct Font::Face {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  int ascent = 0;  // the baseline, from the top of a line
  int height = 0;  // a line's height
  struct Glyph {
    FT_Pos advance = 0;  // 26.6
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<std::uint8_t> coverage;  // w * h, row by row
  };
  std::unordered_map<FT_UInt, Glyph> glyphs;

  ~Face() {
    if (size) freetype::Get().Done_Size(size);
  }

  const Glyph& GlyphOf(FT_UInt index) {
    if (auto it = glyphs.find(index); it != glyphs.end()) return it->second;
    Glyph& g = glyphs[index];  // a glyph that cannot be drawn stays empty, and is not tried again
    if (freetype::Get().Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.advance = slot->advance.x;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY, mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if ((!gray && !mono) || bitmap.width == 0 || bitmap.rows == 0) return g;
    g.w = static_cast<int>(bitmap.width);
    g.h = static_cast<int>(bitmap.rows);
    g.coverage.resize(static_cast<size_t>(g.w) * static_cast<size_t>(g.h));
    const int levels = std::max(2, static_cast<int>(bitmap.num_grays));
    for (int y = 0; y < g.h; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      for (int x = 0; x < g.w; ++x) {
        const int v = gray ? row[x] * 255 / (levels - 1) : ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255;
        g.coverage[static_cast<size_t>(y * g.w + x)] = static_cast<std::uint8_t>(v);
      }
    }
    return g;
  }

  // Walks a line: `place(glyph, x)` for each visible glyph at its left edge in pixels
  // from the pen's start; [x0, x1) is what the line covers, the pen's travel included.
  template <class Place>
  void Lay(std::string_view text, int& x0, int& x1, Place&& place) {
    freetype::Get().Activate_Size(size);
    const bool kerning = FT_HAS_KERNING(face);
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    x0 = x1 = 0;
    for (size_t i = 0; i < text.size();) {
      const std::uint32_t cp = NextCodePointOf(text, i);
      if (cp < 0x20 || cp == 0x7F) continue;  // control characters take no room
      const FT_UInt index = freetype::Get().Get_Char_Index(face, cp);
      FT_Vector kern{0, 0};
      if (kerning && previous && index && freetype::Get().Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern) == 0)
        pen += kern.x;
      const Glyph& g = GlyphOf(index);
      if (g.w > 0) {
        const int x = static_cast<int>((pen + 32) >> 6) + g.left;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x + g.w);
        place(g, x);
      }
      pen += g.advance;
      previous = index;
    }
    x1 = std::max(x1, CeilPixels(pen));
  }
};

Font::Font() = default;

void Font::StartRenderer() { FontLibrary(); }

Font::~Font() {
  sizes_.clear();
  if (face_) freetype::Get().Done_Face(face_);
}

std::shared_ptr<Font> Font::LoadAsset(Engine& engine, const std::string& contentPath, std::string& error) {
  const std::string file = engine.assets().Resolve(contentPath, &error);
  if (file.empty()) return nullptr;
  // A regular file of some bytes: a folder or a FIFO named as a font is refused. The font
  // renderer reads the tables and glyphs it needs from the file as it draws, so the file
  // (most of it glyphs of scripts the game never shows) is not held in memory.
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::is_regular_file(status)) {
    error = file + (std::filesystem::is_directory(status) ? ": is a folder, not a file" : ": is not a regular file");
    return nullptr;
  }
  if (std::filesystem::file_size(file, ec) == 0 || ec) {
    error = file + ": the font file is empty";
    return nullptr;
  }
  if (std::string why; !FontLibrary(&why)) {
    error = "cannot start the font renderer: " + why;
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  font->path = contentPath;
  font->file_ = file;
  if (!font->AtSize(16)) {
    error = file + ": not a TrueType font (" + font->openError_ + ")";
    return nullptr;
  }
  return font;
}

Font::Face* Font::AtSize(int pixels) {
  pixels = std::clamp(pixels, 1, 512);
  if (auto it = sizes_.find(pixels); it != sizes_.end()) return it->second.get();
  if (file_.empty() || !FontLibrary()) return nullptr;
  if (!face_) {
    if (!openError_.empty()) return nullptr;  // tried once
    if (const FT_Error e = freetype::Get().New_Face(FontLibrary(), file_.c_str(), 0, &face_); e != 0) {
      face_ = nullptr;
      openError_ = FontErrorText(e);
      return nullptr;
    }
    freetype::Get().Select_Charmap(face_, FT_ENCODING_UNICODE);
  }
  auto made = std::make_unique<Face>();
  made->face = face_;
  if (freetype::Get().New_Size(face_, &made->size) != 0) {
    made->size = nullptr;
    return nullptr;
  }
  freetype::Get().Activate_Size(made->size);
  if (FT_IS_SCALABLE(face_)) {
    if (freetype::Get().Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
    const FT_Fixed scale = face_->size->metrics.y_scale;
    made->ascent = CeilPixels(freetype::Get().MulFix(face_->ascender, scale));
    made->height = CeilPixels(freetype::Get().MulFix(face_->ascender - face_->descender, scale));
  } else {
    // A font of drawn sizes only: the one nearest the asked size.
    if (face_->num_fixed_sizes <= 0) return nullptr;
    int best = 0;
    for (int i = 1; i < face_->num_fixed_sizes; ++i)
      if (std::abs(face_->available_sizes[i].height - pixels) < std::abs(face_->available_sizes[best].height - pixels))
        best = i;
    if (freetype::Get().Select_Size(face_, best) != 0) return nullptr;
    made->ascent = CeilPixels(face_->size->metrics.ascender);
    made->height = CeilPixels(face_->size->metrics.ascender - face_->size->metrics.descender);
  }
  if (made->height <= 0) return nullptr;
  return sizes_.emplace(pixels, std::move(made)).first->second.get();
}

bool Font::Measure(int pixels, std::string_view text, int& w, int& h) {
  w = h = 0;
  Face* face = AtSize(pixels);
  if (!face) return false;
  int x0 = 0, x1 = 0;
  face->Lay(text, x0, x1, [](const Face::Glyph&, int) {});
  w = x1 - x0;
  h = face->height;
  return true;
}

SDL_Surface* Font::RenderLine(int pixels, std::string_view text) {
  Face* face = AtSize(pixels);
  if (!face) return nullptr;
  int x0 = 0, x1 = 0;
  face->Lay(text, x0, x1, [](const Face::Glyph&, int) {});
  const int w = x1 - x0, h = face->height;
  if (w <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // White everywhere, so filtered edges never darken; the glyphs' coverage is the alpha.
  SDL_FillRect(s, nullptr, 0x00FFFFFFu);
  auto* pixelsOut = static_cast<std::uint8_t*>(s->pixels);
  const int ascent = face->ascent;
  face->Lay(text, x0, x1, [&](const Face::Glyph& g, int x) {
    for (int row = 0; row < g.h; ++row) {
      const int y = ascent - g.top + row;
      if (y < 0 || y >= h) continue;
      auto* line = reinterpret_cast<std::uint32_t*>(pixelsOut + static_cast<std::ptrdiff_t>(y) * s->pitch);
      const std::uint8_t* cover = g.coverage.data() + static_cast<size_t>(row * g.w);
      for (int col = 0; col < g.w; ++col) {
        const int px = x - x0 + col;
        if (px < 0 || px >= w || cover[col] == 0) continue;
        const std::uint32_t alpha = std::max<std::uint32_t>(line[px] >> 24, cover[col]);
        line[px] = (alpha << 24) | 0x00FFFFFFu;
      }
    }
  });
  return s;
}

}  // namespace kb
