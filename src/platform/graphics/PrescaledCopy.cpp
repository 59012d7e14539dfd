// The graphics service's scaled copies made once: on SDL's software renderer a scaled
// copy steps through every pixel in fixed point and blends it on the slow path; a panel
// of the interface drawn at the same size frame after frame is the same texels every
// time. Such a copy gets a texture of its own at the size it is drawn, scaled with the
// stepping SDL's copy uses (window pixel p shows texel (step / 2 + p * step) >> 16, the
// step being the texels per pixel in 16.16 fixed point), so copying it 1:1 shows
// exactly what the scaled copy showed. Only copies asked for at one size for half a
// second running are made (a size that keeps changing, a bar filling up or a pulsing
// icon, never is), and those not drawn for a while are freed. The interface asks for
// them; scaled sprites in the world change size or come and go too often for it.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>

#include "platform/graphics/Graphics.h"

namespace kb {

namespace {
// Frames a made copy may go undrawn before it is freed.
constexpr std::uint64_t kPrescaledKeepFrames = 120;
// Frames running a copy is asked for at one size before it is made.
constexpr int kPrescaledAfterFrames = 30;
// Copies kept at most, and the largest made.
constexpr size_t kPrescaledMax = 64;
constexpr int kPrescaledMaxPixels = 1024 * 1024;
}  // namespace

SDL_Texture* Graphics::PrescaledCopy(SDL_Texture* texture, const CopyKind& kind, const SDL_Rect& src, int w, int h) {
  if (!shortcuts_ || !exactTexels_ || readableFormat_ == 0 || w <= 0 || h <= 0 || w * h > kPrescaledMaxPixels ||
      (src.w == w && src.h == h))
    return nullptr;
  const bool flipX = kind.flipX, flipY = kind.flipY;
  const int look = (flipX ? 1 : 0) | (flipY ? 2 : 0) | (kind.colored ? 4 : 0) | (kind.translucent ? 8 : 0);
  for (Prescaled& p : prescaled_) {
    if (p.from == texture && p.kind == look && p.src.x == src.x && p.src.y == src.y && p.src.w == src.w &&
        p.src.h == src.h && p.w == w && p.h == h) {
      if (p.lastUse != frame_) p.run = p.lastUse + 1 == frame_ ? p.run + 1 : 1;
      p.lastUse = frame_;
      if (!p.texture && !p.failed && p.run >= kPrescaledAfterFrames) {
        // Asked for at this size long enough: made now (and not tried again if it cannot be).
        p.texture = MakePrescaled(texture, flipX, flipY, kind.translucent, src, w, h);
        p.failed = !p.texture;
      }
      if (p.texture) ++stats_.prescaledCopies;
      return p.texture;
    }
  }
  if (prescaled_.size() >= kPrescaledMax) return nullptr;
  prescaled_.push_back({texture, look, {src.x, src.y, src.w, src.h}, w, h, nullptr, frame_, 1, false});
  return nullptr;
}

SDL_Texture* Graphics::MakePrescaled(SDL_Texture* texture, bool flipX, bool flipY, bool translucent,
                                     const SDL_Rect& wanted, int w, int h) {
  Uint32 format = 0;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(texture, &format, nullptr, &tw, &th) != 0 || wanted.x < 0 || wanted.y < 0 || wanted.w <= 0 ||
      wanted.h <= 0 || wanted.x + wanted.w > tw || wanted.y + wanted.h > th)
    return nullptr;
  // An image kept without alpha stays so, copied as plain rows; faded, it is scaled from a
  // copy of its texels with alpha, blended like every other.
  const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(format) && !translucent && SDL_BYTESPERPIXEL(format) == 4;
  SDL_Texture* readable =
      format == readableFormat_ || opaque ? texture : CopyOfTexels(texture, wanted, false, false);
  if (!readable) return nullptr;
  const SDL_Rect src = readable == texture ? wanted : SDL_Rect{0, 0, wanted.w, wanted.h};
  void* from = nullptr;
  void* to = nullptr;
  int fromPitch = 0, toPitch = 0;
  SDL_Texture* out = nullptr;
  if (SDL_LockTexture(readable, nullptr, &from, &fromPitch) == 0) {
    out = SDL_CreateTexture(renderer_, opaque ? format : readableFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (out && SDL_LockTexture(out, nullptr, &to, &toPitch) != 0) {
      SDL_DestroyTexture(out);
      out = nullptr;
    }
    if (out) {
      const std::uint32_t stepX = (static_cast<std::uint32_t>(src.w) << 16) / static_cast<std::uint32_t>(w);
      const std::uint32_t stepY = (static_cast<std::uint32_t>(src.h) << 16) / static_cast<std::uint32_t>(h);
      std::uint32_t posY = stepY / 2;
      for (int y = 0; y < h; ++y, posY += stepY) {
        // A mirrored copy steps through the mirror image: texel j of it is texel w - 1 - j.
        const int j = std::min(static_cast<int>(posY >> 16), src.h - 1);
        const int sy = flipY ? src.y + src.h - 1 - j : src.y + j;
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(from) + static_cast<size_t>(sy) * static_cast<size_t>(fromPitch));
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to) +
                                                     static_cast<size_t>(y) * static_cast<size_t>(toPitch));
        std::uint32_t posX = stepX / 2;
        for (int x = 0; x < w; ++x, posX += stepX) {
          const int i = std::min(static_cast<int>(posX >> 16), src.w - 1);
          dst[x] = row[flipX ? src.x + src.w - 1 - i : src.x + i];
        }
      }
      SDL_UnlockTexture(out);
      SDL_SetTextureScaleMode(out, SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    }
    SDL_UnlockTexture(readable);
  }
  if (readable != texture) SDL_DestroyTexture(readable);
  return out;
}

void Graphics::FreeUnusedPrescaled() {
  ++frame_;
  std::erase_if(prescaled_, [this](const Prescaled& p) {
    if (p.lastUse + kPrescaledKeepFrames >= frame_) return false;
    if (p.texture) SDL_DestroyTexture(p.texture);
    return true;
  });
}

}  // namespace kb
