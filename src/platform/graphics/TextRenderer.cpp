/*
 * Draws one line of text as a textured rectangle hanging below the entity's position. OnCreate
 * settles the font; Draw then asks the shared text cache for a texture at the current pixel size,
 * while WorldBounds works from a separate measurement. Both place the left edge by the alignment
 * in the same way, and both give up without text or a font.
 */
#include "platform/graphics/TextRenderer.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/RenderContext.h"
#include "platform/graphics/internal/TextCache.h"

namespace kb {

const std::vector<std::pair<const char*, TextAlign>>& EnumNames<TextAlign>::Get() {
  static const std::vector<std::pair<const char*, TextAlign>> names = {
      {"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}};
  return names;
}

KB_REFLECT(TextRenderer) {
  t.Base<Renderer>();
  t.Field("text", &TextRenderer::text);
  t.Field("font", &TextRenderer::font);
  t.Field("fontSize", &TextRenderer::fontSize);
  t.Field("color", &TextRenderer::color);
  t.Field("alignment", &TextRenderer::alignment);
  t.Op("SetText", &TextRenderer::SetText);
}

void TextRenderer::OnCreate() {
  Renderer::OnCreate();
  if (!font) {
    std::string error;
    font = engine().assets().Get<Font>("fonts/DejaVuSans.ttf", &error);
    if (!font) Log::Error("entity '" + entity().Path() + "', component 'TextRenderer', field 'font': " + error);
  }
}

bool TextRenderer::WorldBounds(Rect& out) const {
  if (text.empty() || !font) return false;
  if (measuredText_ != text) {
    int w = 0, h = 0;
    // The 64 pixels only supply the line's proportions: a line of 320 by 80 pixels with fontSize
    // 0.5 is 0.5 * 320 / 80 = 2 units wide. A zero height gives an empty size instead of a
    // division by zero.
    TextCache::Measure(*font, 64, text, w, h);
    measured_ = h > 0 ? Vec2{fontSize * static_cast<float>(w) / static_cast<float>(h), fontSize} : Vec2{};
    measuredText_ = text;
  }
  const Vec2 p = entity().Position();
  const float left = alignment == TextAlign::Left ? p.x : alignment == TextAlign::Center ? p.x - measured_.x * 0.5f
                                                                                          : p.x - measured_.x;
  out = {left, p.y - measured_.y, measured_.x, measured_.y};
  return true;
}

void TextRenderer::Draw(RenderContext& ctx) {
  if (text.empty() || !font) return;
  // At least one pixel, because a tiny fontSize could round to 0. 0.5 units at 48 pixels per unit
  // asks for 24.
  const int px = std::max(1, static_cast<int>(std::lround(fontSize * ctx.PixelsPerUnit())));
  const TextCache::Line* line = ctx.graphics().overlay().textCache().Get(ctx.renderer(), *font, px, text);
  if (!line) return;
  const float k = ctx.PixelsPerUnit();
  const float w = line->w / k, h = line->h / k;
  const Vec2 p = entity().RenderPosition(ctx.alpha);
  const float left = alignment == TextAlign::Left ? p.x : alignment == TextAlign::Center ? p.x - w * 0.5f : p.x - w;
  ctx.Region(line->texture, static_cast<float>(line->w), static_cast<float>(line->h), 0, 0, static_cast<float>(line->w),
             static_cast<float>(line->h), {left, p.y - h, w, h}, color, SortingLayerIndex(), orderInLayer, CreationIndex());
}

}  // namespace kb
