// The graphics service's view: the window's size and the rectangle the world is drawn
// into (laid out by ViewLayout).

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

ViewLayout Graphics::View() const {
  int ow, oh;
  OutputSize(ow, oh);
  return ComputeViewLayout(ow, oh, view_);
}

Rect Graphics::GameViewport() const {
  const ViewLayout v = View();
  const float x = v.x, y = v.y, w = v.w, h = v.h;
  int ow, oh;
  OutputSize(ow, oh);
  const Vec2 window = WindowSize();
  const float k = ow > 0 ? window.x / static_cast<float>(ow) : 1.0f;  // output pixels to window points
  return {x * k, y * k, w * k, h * k};
}

}  // namespace kb
