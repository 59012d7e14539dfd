#include "platform/graphics/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb {

Font::~Font() {
  if (TTF_WasInit())
    for (auto& [size, font] : sizes_) TTF_CloseFont(font);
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
  auto font = std::make_shared<Font>();
  font->path = contentPath;
  font->file_ = file;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = "cannot start the font renderer: " + std::string(TTF_GetError());
    return nullptr;
  }
  if (!font->AtSize(16)) {
    error = file + ": not a TrueType font (" + TTF_GetError() + ")";
    return nullptr;
  }
  return font;
}

TTF_Font* Font::AtSize(int pixels) {
  pixels = std::clamp(pixels, 1, 512);
  if (auto it = sizes_.find(pixels); it != sizes_.end()) return it->second;
  if (file_.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(file_.c_str(), "rb");
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  sizes_[pixels] = font;
  return font;
}

}  // namespace kb
