// The graphics service's view: the window's size and the letterboxed rectangle the
// world is drawn into.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Graphics.h"

namespace kb {

void Graphics::OutputSize(int& w, int& h) const {
  w = h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) {
    w = options_.width;
    h = options_.height;
  }
}

Vec2 Graphics::WindowSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  else OutputSize(w, h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Graphics::ComputeViewport(float& x, float& y, float& w, float& h) const {
  int ow, oh;
  OutputSize(ow, oh);
  // The largest whole scale that fits keeps every art pixel the same size; a window
  // smaller than the logical view gets a fractional fit instead.
  const int whole = std::min(ow / logicalWidth_, oh / logicalHeight_);
  float scale = static_cast<float>(whole);
  if (whole < 1) scale = std::min(static_cast<float>(ow) / logicalWidth_, static_cast<float>(oh) / logicalHeight_);
  w = std::round(logicalWidth_ * scale);
  h = std::round(logicalHeight_ * scale);
  x = std::floor((static_cast<float>(ow) - w) * 0.5f);
  y = std::floor((static_cast<float>(oh) - h) * 0.5f);
}

Rect Graphics::GameViewport() const {
  float x, y, w, h;
  ComputeViewport(x, y, w, h);
  int ow, oh;
  OutputSize(ow, oh);
  const Vec2 window = WindowSize();
  const float k = ow > 0 ? window.x / static_cast<float>(ow) : 1.0f;  // output pixels to window points
  return {x * k, y * k, w * k, h * k};
}

}  // namespace kb
