#pragma once
// Platform-internal: rendered lines of text kept as textures (white, tinted when drawn),
// so a label that does not change costs no rasterising. Lines unused for a few seconds
// are dropped.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kb {

class Font;

class TextCache {
 public:
  struct Line {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t lastUse = 0;
  };
  ~TextCache();
  /// The texture of `text` in `font` at `pixels`; nullptr for empty text or a failure.
  const Line* Get(SDL_Renderer* renderer, Font& font, int pixels, std::string_view text);
  /// Size in pixels without making a texture.
  static bool Measure(Font& font, int pixels, std::string_view text, int& w, int& h);
  /// Drops lines not used for `maxAge` frames; call once per frame.
  void Tick(std::uint64_t maxAge = 300);
  /// Frees every texture (the renderer is going away).
  void Reset();

 private:
  std::unordered_map<std::string, Line> lines_;
  std::string key_;
  std::uint64_t frame_ = 0;
};

}  // namespace kb
