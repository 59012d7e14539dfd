#include "platform/graphics/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/RenderContext.h"

namespace kb {

const std::vector<std::pair<const char*, SpriteDrawMode>>& EnumNames<SpriteDrawMode>::Get() {
  static const std::vector<std::pair<const char*, SpriteDrawMode>> names = {{"Simple", SpriteDrawMode::Simple},
                                                                            {"Tiled", SpriteDrawMode::Tiled}};
  return names;
}

KB_REFLECT(SpriteRenderer) {
  t.Base<Renderer>();
  t.Field("sprite", &SpriteRenderer::sprite);
  t.Field("color", &SpriteRenderer::color);
  t.Field("flipX", &SpriteRenderer::flipX);
  t.Field("flipY", &SpriteRenderer::flipY);
  t.Field("drawMode", &SpriteRenderer::drawMode);
  t.Field("size", &SpriteRenderer::size);
}

bool SpriteRenderer::WorldBounds(Rect& out) const {
  const SpriteFrame* f = sprite.Frame();
  if (!f) return false;
  const Vec3 s = entity().LossyScale();
  Vec2 extent = drawMode == SpriteDrawMode::Tiled ? size : sprite.WorldSize();
  extent = {extent.x * std::fabs(s.x), extent.y * std::fabs(s.y)};
  // A circle around the pivot that holds the frame at any rotation would be loose;
  // the axis-aligned box of the unrotated frame is grown by the rotation instead.
  const Vec2 p = entity().Position();
  const float px = (s.x < 0) != flipX ? 1.0f - f->pivot.x : f->pivot.x;
  const float py = (s.y < 0) != flipY ? 1.0f - f->pivot.y : f->pivot.y;
  Rect r{p.x - px * extent.x, p.y - py * extent.y, extent.x, extent.y};
  const float rot = entity().Rotation();
  if (std::fabs(rot) > 1e-3f) {
    const float radius = std::sqrt(extent.x * extent.x + extent.y * extent.y);
    r = {p.x - radius, p.y - radius, 2 * radius, 2 * radius};
  }
  out = r;
  return true;
}

void SpriteRenderer::Draw(RenderContext& ctx) {
  const SpriteFrame* f = sprite.Frame();
  if (!f) return;
  const Vec2 pos = entity().RenderPosition(ctx.alpha);
  const Vec3 s = entity().LossyScale();
  if (drawMode == SpriteDrawMode::Simple) {
    ctx.Sprite(sprite, pos, entity().Rotation(), {s.x, s.y}, color, flipX, flipY, SortingLayerIndex(), orderInLayer,
               CreationIndex());
    return;
  }
  // Tiled: whole frames from the bottom-left of the area, the last row and column cut.
  Graphics::FrameTexels t;
  if (!ctx.graphics().SpriteTexels(sprite.sheet, sprite.frame, t) || t.w <= 0 || t.h <= 0) return;
  const Vec2 cell = sprite.WorldSize();
  if (cell.x <= 0 || cell.y <= 0) return;
  const Vec2 area{size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
  const Vec2 origin{pos.x - f->pivot.x * area.x, pos.y - f->pivot.y * area.y};
  const float sx = std::fabs(s.x), sy = std::fabs(s.y);
  const bool mirrorX = (s.x < 0) != flipX;
  const int cols = std::min(512, static_cast<int>(std::ceil(size.x / cell.x - 1e-4f)));
  const int rows = std::min(512, static_cast<int>(std::ceil(size.y / cell.y - 1e-4f)));
  const float tw = static_cast<float>(t.textureWidth), th = static_cast<float>(t.textureHeight);
  // The texels drawn, in the frame's texels from its top-left: its visible box.
  const float boxL = static_cast<float>(t.left), boxR = static_cast<float>(t.left + t.w);
  const float boxT = static_cast<float>(t.top), boxB = static_cast<float>(t.top + t.h);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const float w = std::min(cell.x, size.x - col * cell.x), h = std::min(cell.y, size.y - row * cell.y);
      // The frame's texels this cell shows: from its left, and up from its bottom (rows are
      // cut at the top of the area, the bottom of each frame stays); of a whole frame, its
      // box.
      const float uw = f->w * w / cell.x, vh = f->h * h / cell.y;
      if (uw < static_cast<float>(f->w) - 1e-3f || vh < static_cast<float>(f->h) - 1e-3f) {
        // A cell cut through its texels: sampled from the whole frame, as it always was.
        SDL_Texture* sheetTexture = ctx.TextureOf(sprite.sheet);
        if (!sheetTexture) continue;
        const Rect world{origin.x + col * cell.x * sx, origin.y + row * cell.y * sy, w * sx, h * sy};
        ctx.Region(sheetTexture, static_cast<float>(sprite.sheet->imageWidth),
                   static_cast<float>(sprite.sheet->imageHeight), static_cast<float>(f->x), f->y + (f->h - vh),
                   f->x + uw, static_cast<float>(f->y + f->h), world, color, SortingLayerIndex(), orderInLayer,
                   CreationIndex(), mirrorX, flipY);
        continue;
      }
      const float u0 = std::max(0.0f, boxL), u1 = std::min(uw, boxR);
      const float v0 = std::max(static_cast<float>(f->h) - vh, boxT), v1 = std::min(static_cast<float>(f->h), boxB);
      if (u0 >= u1 || v0 >= v1) continue;
      // World units a texel, and where those texels lie in the cell (mirrored as drawn).
      const float pu = w * sx / uw, pv = h * sy / vh;
      const float cellX = origin.x + col * cell.x * sx, cellY = origin.y + row * cell.y * sy;
      const float left = mirrorX ? cellX + (uw - u1) * pu : cellX + u0 * pu;
      const float bottom = flipY ? cellY + (v0 - (f->h - vh)) * pv : cellY + (f->h - v1) * pv;
      const Rect world{left, bottom, (u1 - u0) * pu, (v1 - v0) * pv};
      ctx.Region(t.texture, tw, th, t.x + (u0 - boxL), t.y + (v0 - boxT), t.x + (u1 - boxL), t.y + (v1 - boxT), world,
                 color, SortingLayerIndex(), orderInLayer, CreationIndex(), mirrorX, flipY);
    }
  }
}

}  // namespace kb
