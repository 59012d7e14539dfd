#include "platform/graphics/ParallaxBackground.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SpriteSheet.h"
#include "platform/graphics/internal/RenderContext.h"

namespace kb {

KB_REFLECT(ParallaxBackground) {
  t.Base<Renderer>();
  t.Field("sprite", &ParallaxBackground::sprite);
  t.Field("verticalFactor", &ParallaxBackground::verticalFactor);
  t.Field("scale", &ParallaxBackground::scale);
  t.Field("color", &ParallaxBackground::color);
  t.Field("fillAbove", &ParallaxBackground::fillAbove);
}

bool ParallaxBackground::WorldBounds(Rect& out) const {
  if (!sprite.Valid()) return false;
  // Endless sideways; as high as the strip (wherever the camera has pulled it).
  const Vec2 size = sprite.WorldSize() * scale;
  const Vec2 p = entity().Position();
  out = {-1e7f, p.y - 1e4f * std::fabs(verticalFactor), 2e7f, size.y + 2e4f * std::fabs(verticalFactor)};
  if (fillAbove > 0.0f) out.h += 1e4f;  // the band repeated above reaches up to any view's top
  return true;
}

void ParallaxBackground::Draw(RenderContext& ctx) {
  const SpriteFrame* f = sprite.Frame();
  if (!f) return;
  const Vec2 size = sprite.WorldSize() * scale;
  if (size.x <= 0.0f) return;
  const Vec2 p = entity().Position();
  const Vec2 cam{ctx.view.x + ctx.view.w * 0.5f, ctx.view.y + ctx.view.h * 0.5f};
  const float baseX = p.x;
  const float baseY = p.y + cam.y * verticalFactor;
  float x = baseX + std::floor((ctx.view.x - baseX) / size.x) * size.x;
  // Drawn 1:1 with no band above, a strip kept as its blocks that show is drawn block by
  // block, each at its place from the strip's corner (worked out once a repeat).
  const float k = ctx.PixelsPerUnit();
  const bool oneToOne = std::fabs(size.x * k - static_cast<float>(f->w)) < 1e-3f &&
                        std::fabs(size.y * k - static_cast<float>(f->h)) < 1e-3f;
  if (oneToOne && fillAbove < 1.0f && ctx.graphics().PackedStrip(sprite.sheet)) {
    const SpriteSheet& sheet = *sprite.sheet;
    const float tw = static_cast<float>(sheet.packedWidth), th = static_cast<float>(sheet.packedHeight);
    for (int i = 0; i < 64 && x < ctx.view.x + ctx.view.w; ++i, x += size.x) {
      const SDL_FPoint corner = ctx.ToWindow({x, baseY + size.y});
      const float left = std::round(corner.x), top = std::round(corner.y);
      for (const SpriteSheet::PackedPlace& part : sheet.packedParts) {
        const float l = left + static_cast<float>(part.left), t = top + static_cast<float>(part.top);
        ctx.RegionPixels(sheet.packedTexture, tw, th, static_cast<float>(part.x), static_cast<float>(part.y),
                         static_cast<float>(part.x + part.w), static_cast<float>(part.y + part.h), l, t,
                         l + static_cast<float>(part.w), t + static_cast<float>(part.h), color, SortingLayerIndex(),
                         orderInLayer, CreationIndex());
      }
    }
    return;
  }
  SDL_Texture* tex = ctx.TextureOf(sprite.sheet);
  if (!tex) return;
  const float tw = static_cast<float>(sprite.sheet->imageWidth), th = static_cast<float>(sprite.sheet->imageHeight);
  for (int i = 0; i < 64 && x < ctx.view.x + ctx.view.w; ++i, x += size.x) {
    ctx.Region(tex, tw, th, static_cast<float>(f->x), static_cast<float>(f->y), static_cast<float>(f->x + f->w),
               static_cast<float>(f->y + f->h), {x, baseY, size.x, size.y}, color, SortingLayerIndex(), orderInLayer,
               CreationIndex());
  }
  // The top band repeated upwards to the view's top.
  const float band = std::min(fillAbove, static_cast<float>(f->h));
  if (band < 1.0f) return;
  const float bandH = size.y * band / static_cast<float>(f->h);
  const float viewTop = ctx.view.y + ctx.view.h;
  float y = baseY + size.y;
  for (int row = 0; row < 256 && y < viewTop; ++row, y += bandH) {
    // Each repeat is shifted sideways by the golden ratio of the strip's width, so the
    // stars of the band do not line up in columns.
    const float shifted = baseX + std::fmod(static_cast<float>(row + 1) * 0.618034f, 1.0f) * size.x;
    float bx = shifted + std::floor((ctx.view.x - shifted) / size.x) * size.x;
    for (int i = 0; i < 64 && bx < ctx.view.x + ctx.view.w; ++i, bx += size.x)
      ctx.Region(tex, tw, th, static_cast<float>(f->x), static_cast<float>(f->y), static_cast<float>(f->x + f->w),
                 static_cast<float>(f->y) + band, {bx, y, size.x, bandH}, color, SortingLayerIndex(), orderInLayer,
                 CreationIndex());
  }
}

}  // namespace kb
