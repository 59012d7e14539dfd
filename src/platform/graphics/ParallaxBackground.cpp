#include "platform/graphics/ParallaxBackground.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/internal/RenderContext.h"

namespace kb {

KB_REFLECT(ParallaxBackground) {
  t.Base<Renderer>();
  t.Field("sprite", &ParallaxBackground::sprite);
  t.Field("verticalFactor", &ParallaxBackground::verticalFactor);
  t.Field("scale", &ParallaxBackground::scale);
  t.Field("color", &ParallaxBackground::color);
}

bool ParallaxBackground::WorldBounds(Rect& out) const {
  if (!sprite.Valid()) return false;
  // Endless sideways; as high as the strip (wherever the camera has pulled it).
  const Vec2 size = sprite.WorldSize() * scale;
  const Vec2 p = entity().Position();
  out = {-1e7f, p.y - 1e4f * std::fabs(verticalFactor), 2e7f, size.y + 2e4f * std::fabs(verticalFactor)};
  return true;
}

void ParallaxBackground::Draw(RenderContext& ctx) {
  const SpriteFrame* f = sprite.Frame();
  if (!f) return;
  SDL_Texture* tex = ctx.TextureOf(sprite.sheet);
  if (!tex) return;
  const Vec2 size = sprite.WorldSize() * scale;
  if (size.x <= 0.0f) return;
  const Vec2 p = entity().Position();
  const Vec2 cam{ctx.view.x + ctx.view.w * 0.5f, ctx.view.y + ctx.view.h * 0.5f};
  const float baseX = p.x;
  const float baseY = p.y + cam.y * verticalFactor;
  float x = baseX + std::floor((ctx.view.x - baseX) / size.x) * size.x;
  const float tw = static_cast<float>(sprite.sheet->imageWidth), th = static_cast<float>(sprite.sheet->imageHeight);
  for (int i = 0; i < 64 && x < ctx.view.x + ctx.view.w; ++i, x += size.x) {
    ctx.Region(tex, tw, th, static_cast<float>(f->x), static_cast<float>(f->y), static_cast<float>(f->x + f->w),
               static_cast<float>(f->y + f->h), {x, baseY, size.x, size.y}, color, SortingLayerIndex(), orderInLayer,
               CreationIndex());
  }
}

}  // namespace kb
