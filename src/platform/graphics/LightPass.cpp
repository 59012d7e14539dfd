#include "platform/graphics/internal/LightPass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/graphics/Light2D.h"
#include "platform/graphics/internal/RenderContext.h"

namespace kb {

namespace {
// Gradients wider than this are drawn scaled up from this size: a lamp larger than the
// whole view would otherwise hold tens of megabytes of pixels.
constexpr int kMaxGradientSize = 1024;
// Frames a gradient may go undrawn before it is freed.
constexpr std::uint64_t kGradientKeepFrames = 120;

// Side of the blocks whose brightest texel a gradient keeps.
constexpr int kLitBlock = 16;

// A radial gradient `size` pixels across: full inside `inner` (0..1 of the radius),
// fading to nothing at the edge with the curve (1 - t)^falloff, smoothed. `blockMax`
// (when given) gets the brightest texel of each block.
SDL_Surface* GradientPixels(int size, float inner, float falloff, std::vector<std::uint8_t>* blockMax = nullptr) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<std::uint32_t*>(s->pixels);
  const float half = static_cast<float>(size) * 0.5f;
  const float curve = std::max(0.1f, falloff);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - half, dy = static_cast<float>(y) + 0.5f - half;
      const float d = std::sqrt(dx * dx + dy * dy) / half;
      float t = inner >= 1.0f ? (d < 1.0f ? 0.0f : 1.0f) : Clamp((d - inner) / (1.0f - inner), 0.0f, 1.0f);
      t = t * t * (3.0f - 2.0f * t);  // smooth the ends
      const auto b = static_cast<std::uint32_t>(Color::ToByte(std::pow(1.0f - t, curve)));
      px[y * (s->pitch / 4) + x] = (0xFFu << 24) | (b << 16) | (b << 8) | b;
    }
  }
  if (blockMax) {
    const int blocks = (size + kLitBlock - 1) / kLitBlock;
    blockMax->assign(static_cast<size_t>(blocks) * static_cast<size_t>(blocks), 0);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        std::uint8_t& m = (*blockMax)[static_cast<size_t>((y / kLitBlock) * blocks + x / kLitBlock)];
        m = std::max(m, static_cast<std::uint8_t>(px[y * (s->pitch / 4) + x] & 0xFF));
      }
  }
  return s;
}

// A texture of the gradient's pixels, added onto the light map.
SDL_Texture* GradientTexture(SDL_Renderer* renderer, SDL_Surface* pixels) {
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, pixels);
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  }
  return tex;
}
// A light's colour as the copy's colour. At most 254: a gradient is always copied
// tinted, never plain white, since on the software renderer a source that switches
// between the two is set up anew (an allocation) at every switch; 1/255 is not seen.
Uint8 Tint(float v) { return std::min<Uint8>(Color::ToByte(v), 254); }

}  // namespace

bool LightPass::InView(const Light2D& l, const Rect& view, float alpha) {
  if (l.intensity <= 0.0f || l.radius <= 0.0f) return false;
  const Vec2 p = l.entity().RenderPosition(alpha);
  return p.x + l.radius >= view.x && p.x - l.radius <= view.x + view.w && p.y + l.radius >= view.y &&
         p.y - l.radius <= view.y + view.h;
}

LightPass::~LightPass() {
  for (const Gradient& g : gradients_) {
    if (g.glow != g.texture) SDL_DestroyTexture(g.glow);
    SDL_DestroyTexture(g.texture);
  }
  if (map_) SDL_DestroyTexture(map_);
}

bool LightPass::EnsureMap(int w, int h) {
  if (map_ && mapW_ == w && mapH_ == h) return true;
  if (mapFailed_ && mapW_ == w && mapH_ == h) return false;  // reported once
  if (map_) SDL_DestroyTexture(map_);
  map_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  mapW_ = w;
  mapH_ = h;
  mapFailed_ = !map_;
  if (!map_) {
    Log::Error(std::string("cannot make the light map, drawing unlit: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(map_, SDL_BLENDMODE_MOD);
  SDL_SetTextureScaleMode(map_, SDL_ScaleModeLinear);
  return true;
}

LightPass::Gradient* LightPass::GradientFor(int size, int inner, int falloff) {
  for (Gradient& g : gradients_) {
    if (g.size == size && g.inner == inner && g.falloff == falloff) {
      g.lastUse = frame_;
      return &g;
    }
  }
  // The light and its glow are drawn with colours of their own, so each has a texture;
  // their pixels are the same, worked out once.
  std::vector<std::uint8_t> blockMax;
  SDL_Surface* pixels =
      GradientPixels(size, static_cast<float>(inner) / 20.0f, static_cast<float>(falloff) / 4.0f, &blockMax);
  if (!pixels) return nullptr;
  SDL_Texture* tex = GradientTexture(renderer_, pixels);
  SDL_Texture* glow = tex ? GradientTexture(renderer_, pixels) : nullptr;
  SDL_FreeSurface(pixels);
  if (!tex) return nullptr;
  gradients_.push_back({size, inner, falloff, tex, glow ? glow : tex, frame_, std::move(blockMax)});
  return &gradients_.back();
}

void LightPass::CopyGradient(const Gradient& gradient, SDL_Texture* texture, const SDL_Rect& dst, SDL_Color color) {
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  const int size = gradient.size;
  if (!trim_ || dst.w != size || dst.h != size || gradient.blockMax.empty()) {
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    return;
  }
  // A texel adds (texel * colour) / 255 to what is under it: nothing, however that is
  // rounded, where texel * colour stays under half of 255. The blocks that add something
  // lie in one box about the centre (the gradient falls off with the distance).
  const int strongest = std::max({color.r, color.g, color.b});
  const int blocks = (size + kLitBlock - 1) / kLitBlock;
  int bx0 = blocks, by0 = blocks, bx1 = -1, by1 = -1;
  for (int by = 0; by < blocks; ++by)
    for (int bx = 0; bx < blocks; ++bx)
      if (gradient.blockMax[static_cast<size_t>(by * blocks + bx)] * strongest >= 128) {
        bx0 = std::min(bx0, bx);
        by0 = std::min(by0, by);
        bx1 = std::max(bx1, bx);
        by1 = std::max(by1, by);
      }
  if (bx1 < 0) return;  // too dim to show at all
  const int x0 = bx0 * kLitBlock, y0 = by0 * kLitBlock;
  const int x1 = std::min(size, (bx1 + 1) * kLitBlock), y1 = std::min(size, (by1 + 1) * kLitBlock);
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  const SDL_Rect part{dst.x + x0, dst.y + y0, src.w, src.h};
  SDL_RenderCopy(renderer_, texture, &src, &part);
}

void LightPass::Draw(const std::vector<Light2D*>& lights, const Rect& view, const SDL_Rect& viewport, int mapW, int mapH,
                     SDL_Texture* target, float alpha) {
  ++frame_;
  lastPointLights_ = 0;
  // Gradients left undrawn for a while go.
  std::erase_if(gradients_, [this](const Gradient& g) {
    if (frame_ - g.lastUse <= kGradientKeepFrames) return false;
    if (g.glow != g.texture) SDL_DestroyTexture(g.glow);
    SDL_DestroyTexture(g.texture);
    return true;
  });
  if (lights.empty() || view.h <= 0.0f) return;
  float r = 0, g = 0, b = 0;
  bool anyGlobal = false, anyPoint = false;
  for (const Light2D* l : lights) {
    if (l->lightType == LightType::Point) anyPoint = anyPoint || InView(*l, view, alpha);
    if (l->lightType != LightType::Global) continue;
    anyGlobal = true;
    r += l->color.r * l->intensity;
    g += l->color.g * l->intensity;
    b += l->color.b * l->intensity;
  }
  if (!anyGlobal) r = g = b = 1.0f;  // point lights alone add glow to an unlit scene
  if (trim_ && !anyPoint) {
    // No lamp in view: the map would be one colour all over, which multiplies the world
    // just as well without a map.
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, &viewport);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_MOD);
    SDL_SetRenderDrawColor(renderer_, Color::ToByte(r), Color::ToByte(g), Color::ToByte(b), 255);
    SDL_RenderFillRect(renderer_, &viewport);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    return;
  }
  if (!EnsureMap(mapW, mapH)) return;
  SDL_SetRenderTarget(renderer_, map_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, Color::ToByte(r), Color::ToByte(g), Color::ToByte(b), 255);
  SDL_RenderClear(renderer_);
  const float k = static_cast<float>(mapH) / view.h;  // light-map pixels per unit
  const float sx = static_cast<float>(viewport.w) / static_cast<float>(mapW);
  const float sy = static_cast<float>(viewport.h) / static_cast<float>(mapH);
  glows_.clear();
  for (const Light2D* l : lights) {
    if (l->lightType != LightType::Point || !InView(*l, view, alpha)) continue;
    const Vec2 p = l->entity().RenderPosition(alpha);
    const int inner = static_cast<int>(std::lround(Clamp(l->innerRadius / l->radius, 0.0f, 0.95f) * 20.0f));
    const int falloff = static_cast<int>(std::lround(std::max(0.1f, l->falloff) * 4.0f));
    const int size = std::max(2, static_cast<int>(std::lround(2.0f * l->radius * k)));
    const Gradient* gradient = GradientFor(std::min(size, kMaxGradientSize), inner, falloff);
    if (!gradient) continue;
    SDL_Texture* tex = gradient->texture;
    const SDL_Rect dst{static_cast<int>(std::lround((p.x - view.x) * k)) - size / 2,
                       static_cast<int>(std::lround((view.y + view.h - p.y) * k)) - size / 2, size, size};
    const float amount = std::min(l->intensity, 1.0f);
    CopyGradient(*gradient, tex, dst,
                 {Tint(l->color.r * amount), Tint(l->color.g * amount), Tint(l->color.b * amount), 255});
    ++lastPointLights_;
    // A soft glow over the lit scene: lamps read as light sources, and intensities above
    // 1 (a flickering torch) show even under a bright global light.
    const float over = std::max(0.0f, l->intensity - 1.0f) * 0.35f + 0.08f;
    const int gx = viewport.x + static_cast<int>(std::lround(static_cast<float>(dst.x) * sx));
    const int gy = viewport.y + static_cast<int>(std::lround(static_cast<float>(dst.y) * sy));
    const SDL_Rect glow{gx, gy, static_cast<int>(std::lround(static_cast<float>(size) * sx)),
                        static_cast<int>(std::lround(static_cast<float>(size) * sy))};
    glows_.push_back({static_cast<size_t>(gradient - gradients_.data()), glow,
                      ToSdl({l->color.r * over, l->color.g * over, l->color.b * over, 1.0f})});
  }
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, &viewport);
  SDL_RenderCopy(renderer_, map_, nullptr, &viewport);
  for (const Glow& glow : glows_) {
    const Gradient& gradient = gradients_[glow.gradient];
    CopyGradient(gradient, gradient.glow, glow.dst, glow.color);
  }
}

}  // namespace kb
