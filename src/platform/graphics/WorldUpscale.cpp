// The graphics service's last step on SDL's software renderer: the world, drawn at the
// view's size in art pixels, scaled up into the window by a whole number of pixels.
//
// SDL's own scaled copy steps through every window pixel in fixed point, and when the
// picture overhangs the window (as the view may, by under an art pixel) it scales into a
// temporary surface of the whole picture first, megabytes made and freed every frame.
// A whole factor needs neither: every art pixel is repeated across, and every row copied
// down. The result is the pixel nearest sampling picks (window pixel p shows art pixel
// p / k), exactly what SDL's copy shows. Where the window is at least the world's size,
// the world is drawn into the window's own top-left corner and scaled up there, so no
// picture of the world is held besides the window's.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics/Graphics.h"

namespace kb {

namespace {

// Rows of the world read back at a time.
constexpr int kUpscaleBandRows = 16;

// `count` art pixels from `from`, each repeated `k` times into `to` (a whole factor known
// when compiled, so the loop is unrolled and vectorised).
template <int K>
void RepeatPixels(std::uint32_t* to, const std::uint32_t* from, int count) {
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < K; ++j) to[i * K + j] = from[i];
}

void RepeatPixels(std::uint32_t* to, const std::uint32_t* from, int count, int k) {
  switch (k) {
    case 2: RepeatPixels<2>(to, from, count); return;
    case 3: RepeatPixels<3>(to, from, count); return;
    case 4: RepeatPixels<4>(to, from, count); return;
    default:
      for (int i = 0; i < count; ++i)
        for (int j = 0; j < k; ++j) to[i * k + j] = from[i];
  }
}

// Window pixels [x0, x1) of a row of the picture placed at `left`, scaled `k` times from the
// art pixels `from`: a first art pixel the window's edge cuts, the whole ones, a last one
// the other edge cuts.
void ScaleRow(std::uint32_t* row, const std::uint32_t* from, int left, int x0, int x1, int k) {
  int x = x0;
  int artX = (x0 - left) / k;
  for (int end = std::min(x1, left + (artX + 1) * k); x < end; ++x) row[x] = from[artX];
  ++artX;
  const int whole = (x1 - x) / k;
  RepeatPixels(row + x, from + artX, whole, k);
  x += whole * k;
  artX += whole;
  for (; x < x1; ++x) row[x] = from[artX];
}

}  // namespace

bool Graphics::UpscaleWorld(SDL_Texture* world, const SDL_Rect& dst) {
  const int w = targetWidth_, h = targetHeight_;
  if (!exactTexels_ || !shortcuts_ || !world || w <= 0 || h <= 0 || dst.w % w != 0 || dst.h % h != 0) return false;
  const int k = dst.w / w;
  if (k < 1 || dst.h / h != k) return false;
  SDL_Surface* out = window_ ? SDL_GetWindowSurface(window_) : surface_;
  Uint32 format = 0;
  if (!out || out->format->BytesPerPixel != 4 || SDL_QueryTexture(world, &format, nullptr, nullptr, nullptr) != 0 ||
      format != out->format->format)
    return false;
  if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
  // The window pixels the picture covers, and the art rows they show.
  const int x0 = std::max(0, dst.x), x1 = std::min(out->w, dst.x + dst.w);
  const int y0 = std::max(0, dst.y), y1 = std::min(out->h, dst.y + dst.h);
  auto* base = static_cast<std::uint8_t*>(out->pixels);
  const size_t rowBytes = static_cast<size_t>(std::max(0, x1 - x0)) * 4;
  // The world's pixels are read a band of rows at a time (the first read draws everything
  // queued for the world), so no copy of the whole picture is held.
  worldPixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(std::min(h, kUpscaleBandRows)));
  SDL_SetRenderTarget(renderer_, world);
  int bandY = -1, bandRows = 0;  // the art rows read
  bool read = true;
  for (int y = y0; y < y1 && read;) {
    const int artY = (y - dst.y) / k;
    if (artY >= bandY + bandRows) {
      bandY = artY;
      bandRows = std::min(kUpscaleBandRows, h - artY);
      const SDL_Rect rows{0, bandY, w, bandRows};
      read = SDL_RenderReadPixels(renderer_, &rows, format, worldPixels_.data(), w * 4) == 0;
      if (!read) break;
    }
    // The window rows this art row covers, cut to the window.
    const int rows = std::min(y1, dst.y + (artY + 1) * k) - y;
    const std::uint32_t* from = worldPixels_.data() + static_cast<size_t>(artY - bandY) * static_cast<size_t>(w);
    auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(out->pitch));
    if (k == 1) std::memcpy(row + x0, from + (x0 - dst.x), rowBytes);
    else ScaleRow(row, from, dst.x, x0, x1, k);
    for (int i = 1; i < rows; ++i)
      std::memcpy(base + static_cast<size_t>(y + i) * static_cast<size_t>(out->pitch) + static_cast<size_t>(x0) * 4,
                  row + x0, rowBytes);
    y += rows;
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  // What was queued for the window before (nothing is, as a rule) lies under the world.
  SDL_RenderFlush(renderer_);
  return read;
}


bool Graphics::CanUpscaleInPlace(int w, int h, const SDL_Rect& dst) const {
  if (!exactTexels_ || !shortcuts_ || w <= 0 || h <= 0 || dst.w % w != 0 || dst.h % h != 0 || dst.x > 0 || dst.y > 0)
    return false;
  const int k = dst.w / w;
  SDL_Surface* out = window_ ? SDL_GetWindowSurface(window_) : surface_;
  return k >= 1 && dst.h / h == k && out && out->format->BytesPerPixel == 4 && w <= out->w && h <= out->h;
}

void Graphics::UpscaleInPlace(int w, int h, const SDL_Rect& dst) {
  // The world's drawing, queued for the window, is done first.
  SDL_RenderFlush(renderer_);
  SDL_Surface* out = window_ ? SDL_GetWindowSurface(window_) : surface_;
  const int k = w > 0 ? dst.w / w : 0;
  if (!out || k < 1 || h <= 0 || SDL_LockSurface(out) != 0) return;
  if (k > 1 || dst.x != 0 || dst.y != 0) {
    const int x0 = std::max(0, dst.x), x1 = std::min(out->w, dst.x + dst.w);
    const int y0 = std::max(0, dst.y), y1 = std::min(out->h, dst.y + dst.h);
    auto* base = static_cast<std::uint8_t*>(out->pixels);
    const size_t pitch = static_cast<size_t>(out->pitch);
    const size_t rowBytes = static_cast<size_t>(std::max(0, x1 - x0)) * 4;
    upscaledRow_.resize(static_cast<size_t>(out->w));
    // From the bottom up: every window row written lies below the art rows still to be
    // read, and each art row is scaled into a row of its own before it is written back.
    for (int artY = (y1 - 1 - dst.y) / k; artY >= (y0 - dst.y) / k; --artY) {
      const auto* from = reinterpret_cast<const std::uint32_t*>(base + static_cast<size_t>(artY) * pitch);
      ScaleRow(upscaledRow_.data(), from, dst.x, x0, x1, k);
      const int top = std::max(y0, dst.y + artY * k), bottom = std::min(y1, dst.y + (artY + 1) * k);
      for (int y = top; y < bottom; ++y)
        std::memcpy(base + static_cast<size_t>(y) * pitch + static_cast<size_t>(x0) * 4, upscaledRow_.data() + x0,
                    rowBytes);
    }
  }
  SDL_UnlockSurface(out);
}

}  // namespace kb
