#include "platform/graphics/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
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
  SDL_Texture* tex = ctx.TextureOf(sprite.sheet);
  if (!tex) return;
  const Vec2 cell = sprite.WorldSize();
  if (cell.x <= 0 || cell.y <= 0) return;
  const Vec2 area{size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
  const Vec2 origin{pos.x - f->pivot.x * area.x, pos.y - f->pivot.y * area.y};
  const float sx = std::fabs(s.x), sy = std::fabs(s.y);
  const int cols = std::min(512, static_cast<int>(std::ceil(size.x / cell.x - 1e-4f)));
  const int rows = std::min(512, static_cast<int>(std::ceil(size.y / cell.y - 1e-4f)));
  const float tw = static_cast<float>(sprite.sheet->imageWidth), th = static_cast<float>(sprite.sheet->imageHeight);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const float w = std::min(cell.x, size.x - col * cell.x), h = std::min(cell.y, size.y - row * cell.y);
      const float uw = f->w * w / cell.x, vh = f->h * h / cell.y;
      // Rows are cut at the top of the area: the bottom of each frame stays.
      const Rect world{origin.x + col * cell.x * sx, origin.y + row * cell.y * sy, w * sx, h * sy};
      ctx.Region(tex, tw, th, static_cast<float>(f->x), f->y + (f->h - vh), f->x + uw, static_cast<float>(f->y + f->h),
                 world, color, SortingLayerIndex(), orderInLayer, CreationIndex(), (s.x < 0) != flipX, flipY);
    }
  }
}

}  // namespace kb
