#include "platform/graphics/internal/RenderContext.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/internal/ExactCopy.h"
#include "platform/graphics/internal/OpacityParts.h"
#include "platform/graphics/Graphics.h"

namespace kb {

namespace {

std::uint64_t SortKey(int layer, int order, std::uint32_t creation) {
  // 8 bits of layer, 24 of order (biased so negative orders sort first), 32 of creation.
  const std::uint64_t l = static_cast<std::uint64_t>(std::clamp(layer, 0, 255));
  const std::uint64_t o = static_cast<std::uint64_t>(std::clamp(order + (1 << 23), 0, (1 << 24) - 1));
  return (l << 56) | (o << 32) | creation;
}

SDL_BlendMode ToSdl(QuadBlend blend) { return blend == QuadBlend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// A texel coordinate that is a whole number (within float noise): a plain quad's edge.
bool Whole(float v, int& out) {
  const float r = std::round(v);
  if (std::fabs(v - r) > 1e-3f) return false;
  out = static_cast<int>(r);
  return true;
}

}  // namespace

// ---- the queue ------------------------------------------------------------------------

void RenderQueue::Clear() {
  entries_.clear();
  quads_.clear();
}

void RenderQueue::Push(const Quad& quad, int layer, int order, std::uint32_t creation) {
  entries_.push_back({SortKey(layer, order, creation), static_cast<std::uint32_t>(quads_.size())});
  quads_.push_back(quad);
}

void RenderQueue::Add(SDL_Texture* texture, const SDL_Vertex (&corners)[4], int layer, int order,
                      std::uint32_t creation, QuadBlend blend) {
  if (!texture) return;
  Quad q{};
  q.texture = texture;
  q.blend = blend;
  std::copy(std::begin(corners), std::end(corners), q.v);
  Push(q, layer, order, creation);
}

void RenderQueue::AddPlain(SDL_Texture* texture, int texW, int texH, const SDL_Rect& src, const SDL_Rect& dst,
                           SDL_Color color, bool flipX, bool flipY, int layer, int order, std::uint32_t creation,
                           QuadBlend blend) {
  if (!texture || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || texW <= 0 || texH <= 0) return;
  Quad q{};
  q.texture = texture;
  q.blend = blend;
  q.plain = true;
  q.flipX = flipX;
  q.flipY = flipY;
  q.texW = texW;
  q.texH = texH;
  q.src = src;
  q.dst = dst;
  q.color = color;
  Push(q, layer, order, creation);
}

void RenderQueue::Corners(const Quad& q, SDL_Vertex (&out)[4]) {
  if (!q.plain) {
    std::copy(std::begin(q.v), std::end(q.v), out);
    return;
  }
  const float iw = 1.0f / static_cast<float>(q.texW), ih = 1.0f / static_cast<float>(q.texH);
  float u0 = (static_cast<float>(q.src.x) + kGeometryTexelInset) * iw;
  float u1 = (static_cast<float>(q.src.x + q.src.w) - kGeometryTexelInset) * iw;
  float v0 = (static_cast<float>(q.src.y) + kGeometryTexelInset) * ih;
  float v1 = (static_cast<float>(q.src.y + q.src.h) - kGeometryTexelInset) * ih;
  if (q.flipX) std::swap(u0, u1);
  if (q.flipY) std::swap(v0, v1);
  const float l = static_cast<float>(q.dst.x), t = static_cast<float>(q.dst.y);
  const float r = static_cast<float>(q.dst.x + q.dst.w), b = static_cast<float>(q.dst.y + q.dst.h);
  out[0] = {{l, t}, q.color, {u0, v0}};
  out[1] = {{r, t}, q.color, {u1, v0}};
  out[2] = {{r, b}, q.color, {u1, v1}};
  out[3] = {{l, b}, q.color, {u0, v1}};
}

void RenderQueue::DrawGeometry(SDL_Renderer* renderer, SDL_Texture* texture, QuadBlend blend) {
  if (vertices_.empty()) return;
  SDL_SetTextureBlendMode(texture, ToSdl(blend));
  SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  // The software renderer draws the triangles now rather than at its next flush, so
  // what its rasteriser costs (it allocates now and then) is seen where it is asked for.
  if (flushGeometry_) SDL_RenderFlush(renderer);
  ++batches_;
  vertices_.clear();
  indices_.clear();
}

bool RenderQueue::CopySplit(SDL_Renderer* renderer, Graphics& graphics, SDL_Texture* texture, const SDL_Rect& src,
                            const SDL_Rect& dst) {
  const std::vector<OpacityPart>* parts = graphics.OpacityPartsOf(texture, src);
  if (!parts) return false;
  // A small copy (a tile, a sprite frame) is worth it only when it is clear all through:
  // no copy at all. Else it is blended as it is.
  const bool small = src.w * src.h < kSplitArea;
  if (small && !parts->empty()) return false;
  for (const OpacityPart& p : *parts) {
    const SDL_Rect d{dst.x + (p.src.x - src.x), dst.y + (p.src.y - src.y), p.src.w, p.src.h};
    SDL_RenderCopy(renderer, texture, &p.src, &d);
  }
  return true;
}

void RenderQueue::Flush(const QueueTarget& target) {
  batches_ = 0;
  splits_ = 0;
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });
  SDL_Renderer* renderer = target.renderer;
  flushGeometry_ = target.exactTexels;
  // Geometry is gathered while the texture and blend stay the same, and drawn in one call.
  SDL_Texture* batchTexture = nullptr;
  QuadBlend batchBlend = QuadBlend::Alpha;
  for (const Entry& e : entries_) {
    const Quad& q = quads_[e.index];
    if (target.exactTexels && q.plain) {
      SDL_Rect src = q.src;
      // Mirrored, tinted or scaled copies come from textures of their own: a mirror image
      // makes a mirrored quad a plain copy, and a texture kept for one kind of copy is
      // never switched to another (the software renderer sets a source up anew each time).
      const Graphics::CopyKind kind{q.flipX, q.flipY, q.color.r != 255 || q.color.g != 255 || q.color.b != 255,
                                    q.color.a != 255, q.src.w != q.dst.w || q.src.h != q.dst.h};
      SDL_Texture* texture = target.mirrors ? target.mirrors->TextureVariant(q.texture, kind, src) : nullptr;
      if (!texture && !q.flipX && !q.flipY) texture = q.texture;  // not a sheet's (a text line)
      if (texture) {
        DrawGeometry(renderer, batchTexture, batchBlend);
        batchTexture = nullptr;
        SDL_SetTextureBlendMode(texture, CopyBlendMode(texture, ToSdl(q.blend), q.color.a));
        SDL_SetTextureColorMod(texture, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(texture, q.color.a);
        const bool split = target.splitByOpacity && target.mirrors && texture == q.texture &&
                           q.blend == QuadBlend::Alpha && src.w == q.dst.w && src.h == q.dst.h &&
                           CopySplit(renderer, *target.mirrors, texture, src, q.dst);
        if (split) ++splits_;
        else CopyExact(renderer, texture, src, q.dst, target.bounds);
        ++batches_;
        continue;
      }
    }
    if (q.texture != batchTexture || q.blend != batchBlend) {
      DrawGeometry(renderer, batchTexture, batchBlend);
      batchTexture = q.texture;
      batchBlend = q.blend;
    }
    SDL_Vertex v[4];
    Corners(q, v);
    if (target.exactTexels && q.texture) {
      // Copies leave the texture's colour and alpha changed; geometry carries its own.
      SDL_SetTextureColorMod(q.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(q.texture, 255);
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  DrawGeometry(renderer, batchTexture, batchBlend);
  Clear();
}

// ---- the context ----------------------------------------------------------------------

Engine& RenderContext::engine() const { return graphics_.engine(); }

SDL_Texture* RenderContext::TextureOf(const std::shared_ptr<SpriteSheet>& sheet) { return graphics_.TextureOf(sheet); }

void RenderContext::Sprite(const SpriteRef& sprite, Vec2 position, float degrees, Vec2 scale, Color color, bool flipX,
                           bool flipY, int layer, int order, std::uint32_t creation, QuadBlend blend) {
  const SpriteFrame* f = sprite.Frame();
  if (!f) return;
  Graphics::FrameTexels t;
  if (!graphics_.SpriteTexels(sprite.sheet, sprite.frame, t)) return;
  if (t.w <= 0 || t.h <= 0) return;  // clear all through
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
  // The texels drawn may be a box inside the frame (its clear margins left out): where
  // that box lies in the frame as drawn, mirrored or not, counted in texels from the
  // frame's left and top.
  const int boxLeft = flipX ? f->w - (t.left + t.w) : t.left;
  const int boxTop = flipY ? f->h - (t.top + t.h) : t.top;
  const SDL_Color c = ToSdl(color);
  const bool rotated = std::fabs(degrees) > 1e-4f;
  SDL_FPoint origin = ToWindow(position);
  const float k = PixelsPerUnit();
  if (!rotated) {
    // Unrotated sprites snap to whole pixels, so pixel art stays crisp, and are drawn as
    // plain copies of whole texels.
    origin = {std::round(origin.x), std::round(origin.y)};
    const float left = std::round(origin.x - px * k), right = std::round(origin.x + (w - px) * k);
    const float top = std::round(origin.y - (h - py) * k), bottom = std::round(origin.y + py * k);
    // Pixels of the box: a whole frame's pixels per texel (whole at whole scales).
    const float kx = (right - left) / static_cast<float>(f->w), ky = (bottom - top) / static_cast<float>(f->h);
    const float boxL = left + std::round(static_cast<float>(boxLeft) * kx);
    const float boxR = left + std::round(static_cast<float>(boxLeft + t.w) * kx);
    const float boxT = top + std::round(static_cast<float>(boxTop) * ky);
    const float boxB = top + std::round(static_cast<float>(boxTop + t.h) * ky);
    const SDL_Rect src{t.x, t.y, t.w, t.h};
    const SDL_Rect dst{static_cast<int>(boxL), static_cast<int>(boxT), static_cast<int>(boxR - boxL),
                       static_cast<int>(boxB - boxT)};
    queue_.AddPlain(t.texture, t.textureWidth, t.textureHeight, src, dst, c, flipX, flipY, layer, order, creation,
                    blend);
    return;
  }
  // Corners of the box relative to the pivot: top-left, top-right, bottom-right, bottom-left.
  const float tw = w / static_cast<float>(f->w), th = h / static_cast<float>(f->h);  // a texel, in units
  const float l = -px + static_cast<float>(boxLeft) * tw, r = l + static_cast<float>(t.w) * tw;
  const float up = h - py - static_cast<float>(boxTop) * th, down = up - static_cast<float>(t.h) * th;
  const Vec2 local[4] = {{l, up}, {r, up}, {r, down}, {l, down}};
  const float iw = 1.0f / static_cast<float>(t.textureWidth), ih = 1.0f / static_cast<float>(t.textureHeight);
  const float inset = RenderQueue::kGeometryTexelInset;
  float u0 = (t.x + inset) * iw, u1 = (t.x + t.w - inset) * iw, v0 = (t.y + inset) * ih, v1 = (t.y + t.h - inset) * ih;
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = local[i].Rotated(degrees);
    v[i].position = {origin.x + p.x * k, origin.y - p.y * k};
    v[i].color = c;
    v[i].tex_coord = uv[i];
  }
  queue_.Add(t.texture, v, layer, order, creation, blend);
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
                                 std::uint32_t creation, bool flipX, bool flipY, bool diagonal) {
  if (!texture) return;
  const SDL_Color col = ToSdl(color);
  int sx0, sx1, sy0, sy1;
  if (!diagonal && Whole(u0, sx0) && Whole(u1, sx1) && Whole(v0, sy0) && Whole(v1, sy1)) {
    const int l = static_cast<int>(std::lround(left)), t = static_cast<int>(std::lround(top));
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    const SDL_Rect dst{l, t, static_cast<int>(std::lround(right)) - l, static_cast<int>(std::lround(bottom)) - t};
    queue_.AddPlain(texture, static_cast<int>(texW), static_cast<int>(texH), src, dst, col, flipX, flipY, layer, order,
                    creation, QuadBlend::Alpha);
    return;
  }
  // Part of a texel (a tiled area cut at its edge): geometry, sampled a hair inside.
  const float inset = RenderQueue::kGeometryTexelInset;
  float a = (u0 + inset) / texW, b = (u1 - inset) / texW, c = (v0 + inset) / texH, d = (v1 - inset) / texH;
  // Corners in drawing order: top-left, top-right, bottom-right, bottom-left. A
  // diagonal flip (Tiled's, done before the horizontal and vertical ones) mirrors the
  // image about its top-left to bottom-right diagonal.
  int cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
  SDL_Vertex v[4];
  const SDL_FPoint at[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int i = 0; i < 4; ++i) {
    int x = flipX ? 1 - cx[i] : cx[i], y = flipY ? 1 - cy[i] : cy[i];
    if (diagonal) std::swap(x, y);
    v[i] = {at[i], col, {x ? b : a, y ? d : c}};
  }
  if (diagonal) {
    // As two single triangles: SDL takes a textured rectangle's two triangles for an
    // upright copy and would lose the turn.
    const SDL_Vertex upper[4] = {v[0], v[1], v[2], v[2]};
    const SDL_Vertex lower[4] = {v[0], v[2], v[3], v[3]};
    queue_.Add(texture, upper, layer, order, creation, QuadBlend::Alpha);
    queue_.Add(texture, lower, layer, order, creation, QuadBlend::Alpha);
    return;
  }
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
