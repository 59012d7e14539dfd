#include "platform/graphics/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <fstream>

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
  // One bounded read of a regular file: a folder or a FIFO named as a font is refused.
  std::string text;
  if (!ReadFileBounded(file, text, error) || text.empty()) {
    if (text.empty() && error.empty()) error = file + ": the font file is empty";
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  font->path = contentPath;
  font->bytes_.assign(text.begin(), text.end());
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
  if (bytes_.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  TTF_Font* font = TTF_OpenFontRW(rw, 1, pixels);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  sizes_[pixels] = font;
  return font;
}

}  // namespace kb
