#pragma once
// Platform-internal: the light map. The global lights' sum fills a target of the
// logical view's size; every point light in view adds its gradient; the map then
// multiplies the world drawn under it, and lights brighter than full add a soft glow.
//
// Gradients are made once per shape (size in light-map pixels, inner radius, falloff)
// at the size they are drawn, so on SDL's software renderer every light is a plain
// copy, never a filtered scaling. Colour and intensity are applied as the copy's colour.
// Gradients not drawn for a while are freed, so a light whose radius changes over time
// does not hold one texture per size it passed through. The glows use a texture of
// their own: on the software renderer a source that is copied onto two targets in turn
// is set up anew (an allocation) at every switch.
//
// Drawn 1:1 (the world at the light map's size, SDL's software renderer), a gradient's
// blocks too dim to add anything at the copy's colour are not copied, and with no point
// light in view the global light multiplies the world without a map.

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

class Light2D;

class LightPass {
 public:
  explicit LightPass(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~LightPass();
  LightPass(const LightPass&) = delete;
  LightPass& operator=(const LightPass&) = delete;

  /// Draws the light map of `lights` seen through `view` over the world just drawn into
  /// `target` (null: the window) at the pixels `viewport`. The map has `mapW` x `mapH`
  /// pixels. `alpha` interpolates the lights' positions between physics steps.
  void Draw(const std::vector<Light2D*>& lights, const Rect& view, const SDL_Rect& viewport, int mapW, int mapH,
            SDL_Texture* target, float alpha);

  /// Whether dim parts of gradients are left out, and the map when only the global light
  /// shows (on unless a test compares).
  void SetTrimming(bool on) { trim_ = on; }
  /// Point lights drawn by the last Draw, and gradients kept now (for tests).
  int LastPointLights() const { return lastPointLights_; }
  int GradientCount() const { return static_cast<int>(gradients_.size()); }

 private:
  struct Gradient {
    int size;           // light-map pixels across
    int inner;          // twentieths of the radius at full brightness
    int falloff;        // quarters
    SDL_Texture* texture;
    SDL_Texture* glow;  // the same pixels for the glow over the world, made when first needed
    std::uint64_t lastUse;
    // The brightest texel of each block of kLitBlock x kLitBlock, row by row.
    std::vector<std::uint8_t> blockMax;
  };
  struct Glow {
    size_t gradient;  // index into gradients_ (which may grow while the glows are gathered)
    SDL_Rect dst;
    SDL_Color color;
  };
  /// Copies `gradient` (its texture `texture`) onto `dst` with the colour `color`: at
  /// 1:1 only the part whose texels add anything at that colour.
  void CopyGradient(const Gradient& gradient, SDL_Texture* texture, const SDL_Rect& dst, SDL_Color color);
  Gradient* GradientFor(int size, int inner, int falloff);
  /// True for a point light that shines and reaches into `view`.
  static bool InView(const Light2D& light, const Rect& view, float alpha);
  bool EnsureMap(int w, int h);

  SDL_Renderer* renderer_;
  SDL_Texture* map_ = nullptr;
  int mapW_ = 0, mapH_ = 0;
  bool mapFailed_ = false;
  std::vector<Gradient> gradients_;
  std::vector<Glow> glows_;
  std::uint64_t frame_ = 0;
  int lastPointLights_ = 0;
  bool trim_ = true;
};

}  // namespace kb
