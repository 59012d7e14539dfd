/*
 * Keeps rendered lines of text as SDL textures, so drawing one again costs only a lookup. Get
 * finds or makes an entry and stamps it with the current frame. Tick advances that frame and later
 * frees entries whose stamp is old.
 */
#include "platform/graphics/internal/TextCache.h"

#include "platform/graphics/Font.h"

namespace kb {

TextCache::~TextCache() { Reset(); }

// Must run while the renderer that made the textures still exists, since SDL frees a renderer's
// textures with it.
void TextCache::Reset() {
  for (auto& [key, line] : lines_)
    if (line.texture) SDL_DestroyTexture(line.texture);
  lines_.clear();
}

const TextCache::Line* TextCache::Get(SDL_Renderer* renderer, Font& font, int pixels, std::string_view text) {
  if (text.empty() || !renderer) return nullptr;
  key_.clear();
  // The font's address (not the bytes of the font object), the size, then the text.
  const Font* fontAddress = &font;
  key_.append(reinterpret_cast<const char*>(&fontAddress), sizeof(fontAddress))
      .append(reinterpret_cast<const char*>(&pixels), sizeof(pixels))
      .append(text);
  auto it = lines_.find(key_);
  if (it != lines_.end()) {
    it->second.lastUse = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  Line line;
  line.lastUse = frame_;
  if (SDL_Surface* s = font.RenderLine(pixels, text)) {
    line.texture = SDL_CreateTextureFromSurface(renderer, s);
    line.w = s->w;
    line.h = s->h;
    SDL_FreeSurface(s);
    if (line.texture) SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
  }
  // A line that failed to render is stored too, with a null texture, so it is not tried again on
  // every frame.
  auto [pos, inserted] = lines_.emplace(key_, line);
  (void)inserted;
  return pos->second.texture ? &pos->second : nullptr;
}

bool TextCache::Measure(Font& font, int pixels, std::string_view text, int& w, int& h) {
  return font.Measure(pixels, text, w, h);
}

void TextCache::Tick(std::uint64_t maxAge) {
  ++frame_;
  // Sweeping every 60th frame means an unused entry goes at an age between maxAge + 1 and maxAge +
  // 60.
  if (frame_ % 60 != 0) return;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUse > maxAge) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kb
