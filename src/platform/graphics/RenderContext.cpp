#include "platform/graphics/RenderContext.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Graphics.h"

namespace kb {

namespace {
constexpr float kTexelInset = 0.02f;  // texels
}  // namespace

// ---- the queue ------------------------------------------------------------------------

void RenderQueue::Clear() {
  entries_.clear();
  quads_.clear();
}

void RenderQueue::Add(SDL_Texture* texture, const SDL_Vertex (&corners)[4], int layer, int order,
                      std::uint32_t creation, QuadBlend blend) {
  if (!texture) return;
  // 8 bits of layer, 24 of order (biased so negative orders sort first), 32 of creation.
  const std::uint64_t l = static_cast<std::uint64_t>(std::clamp(layer, 0, 255));
  const std::uint64_t o = static_cast<std::uint64_t>(std::clamp(order + (1 << 23), 0, (1 << 24) - 1));
  entries_.push_back({(l << 56) | (o << 32) | creation, static_cast<std::uint32_t>(quads_.size())});
  Quad& q = quads_.emplace_back();
  q.texture = texture;
  q.blend = blend;
  std::copy(std::begin(corners), std::end(corners), q.v);
}

void RenderQueue::Flush(SDL_Renderer* renderer) {
  batches_ = 0;
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });
  size_t i = 0;
  while (i < entries_.size()) {
    const Quad& first = quads_[entries_[i].index];
    vertices_.clear();
    indices_.clear();
    size_t j = i;
    for (; j < entries_.size(); ++j) {
      const Quad& q = quads_[entries_[j].index];
      if (q.texture != first.texture || q.blend != first.blend) break;
      const int base = static_cast<int>(vertices_.size());
      vertices_.insert(vertices_.end(), std::begin(q.v), std::end(q.v));
      indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    SDL_SetTextureBlendMode(first.texture, first.blend == QuadBlend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, first.texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++batches_;
    i = j;
  }
  Clear();
}

// ---- the context ----------------------------------------------------------------------

Engine& RenderContext::engine() const { return graphics_.engine(); }

SDL_Texture* RenderContext::TextureOf(const std::shared_ptr<SpriteSheet>& sheet) { return graphics_.TextureOf(sheet); }

void RenderContext::Sprite(const SpriteRef& sprite, Vec2 position, float degrees, Vec2 scale, Color color, bool flipX,
                           bool flipY, int layer, int order, std::uint32_t creation, QuadBlend blend) {
  const SpriteFrame* f = sprite.Frame();
  if (!f) return;
  SDL_Texture* tex = TextureOf(sprite.sheet);
  if (!tex) return;
  const float ppu = sprite.sheet->pixelsPerUnit;
  // A negative scale mirrors around the pivot, like a flip.
  if (scale.x < 0.0f) {
    flipX = !flipX;
    scale.x = -scale.x;
  }
  if (scale.y < 0.0f) {
    flipY = !flipY;
    scale.y = -scale.y;
  }
  const float w = f->w / ppu * scale.x, h = f->h / ppu * scale.y;
  const float px = (flipX ? 1.0f - f->pivot.x : f->pivot.x) * w;
  const float py = (flipY ? 1.0f - f->pivot.y : f->pivot.y) * h;
  // Corners relative to the pivot: top-left, top-right, bottom-right, bottom-left.
  Vec2 local[4] = {{-px, h - py}, {w - px, h - py}, {w - px, -py}, {-px, -py}};
  const float iw = 1.0f / static_cast<float>(sprite.sheet->imageWidth), ih = 1.0f / static_cast<float>(sprite.sheet->imageHeight);
  float u0 = (f->x + kTexelInset) * iw, u1 = (f->x + f->w - kTexelInset) * iw, v0 = (f->y + kTexelInset) * ih,
        v1 = (f->y + f->h - kTexelInset) * ih;
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const SDL_Color c = ToSdl(color);
  SDL_Vertex v[4];
  const bool rotated = std::fabs(degrees) > 1e-4f;
  // Unrotated sprites snap to whole window pixels, so pixel art stays crisp.
  SDL_FPoint origin = ToWindow(position);
  if (!rotated) origin = {std::round(origin.x), std::round(origin.y)};
  const float k = PixelsPerUnit();
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = rotated ? local[i].Rotated(degrees) : local[i];
    v[i].position = {origin.x + p.x * k, origin.y - p.y * k};
    v[i].color = c;
    v[i].tex_coord = uv[i];
  }
  if (!rotated) {
    for (auto& vert : v) vert.position = {std::round(vert.position.x), std::round(vert.position.y)};
  }
  queue_.Add(tex, v, layer, order, creation, blend);
}

void RenderContext::Region(SDL_Texture* texture, float texW, float texH, float u0, float v0, float u1, float v1,
                           Rect world, Color color, int layer, int order, std::uint32_t creation, bool flipX,
                           bool flipY) {
  if (!texture) return;
  SDL_FPoint tl = ToWindow({world.x, world.y + world.h});
  SDL_FPoint br = ToWindow({world.x + world.w, world.y});
  RegionPixels(texture, texW, texH, u0, v0, u1, v1, std::round(tl.x), std::round(tl.y), std::round(br.x),
               std::round(br.y), color, layer, order, creation, flipX, flipY);
}

void RenderContext::RegionPixels(SDL_Texture* texture, float texW, float texH, float u0, float v0, float u1, float v1,
                                 float left, float top, float right, float bottom, Color color, int layer, int order,
                                 std::uint32_t creation, bool flipX, bool flipY) {
  if (!texture) return;
  const SDL_FPoint tl{left, top}, br{right, bottom};
  // Sample a hair inside the source rectangle: nearest sampling exactly on its edge can
  // pick the atlas row beyond it and draw a seam.
  float a = (u0 + kTexelInset) / texW, b = (u1 - kTexelInset) / texW, c = (v0 + kTexelInset) / texH,
        d = (v1 - kTexelInset) / texH;
  if (flipX) std::swap(a, b);
  if (flipY) std::swap(c, d);
  const SDL_Color col = ToSdl(color);
  const SDL_Vertex v[4] = {{{tl.x, tl.y}, col, {a, c}},
                           {{br.x, tl.y}, col, {b, c}},
                           {{br.x, br.y}, col, {b, d}},
                           {{tl.x, br.y}, col, {a, d}}};
  queue_.Add(texture, v, layer, order, creation, QuadBlend::Alpha);
}

void RenderContext::Solid(const Vec2 (&corners)[4], Color c0, Color c1, int layer, int order, std::uint32_t creation) {
  SDL_Texture* white = graphics_.WhiteTexture();
  const SDL_Color a = ToSdl(c0), b = ToSdl(c1);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint p = ToWindow(corners[i]);
    v[i].position = p;
    v[i].color = (i == 0 || i == 3) ? a : b;
    v[i].tex_coord = {0.5f, 0.5f};
  }
  queue_.Add(white, v, layer, order, creation, QuadBlend::Alpha);
}

}  // namespace kb
