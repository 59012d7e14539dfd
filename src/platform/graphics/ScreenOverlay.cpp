/*
 * Queues drawing calls as commands in reference pixels and replays them in call order through SDL.
 * The queueing methods only append; Draw turns each command into output pixels, keeps the stack of
 * clips, and takes textures from the graphics service and text lines from the text cache. Draw
 * leaves the queue as it is, so a frame can be drawn twice, and Clear has to run between frames.
 * Text commands point into storage shared by the whole queue, which also lives until Clear.
 */
#include "platform/graphics/ScreenOverlay.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/internal/ExactCopy.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/RenderContext.h"
#include "platform/graphics/internal/TextCache.h"

namespace kb {

ScreenOverlay::ScreenOverlay(Graphics& graphics) : graphics_(graphics), text_(std::make_unique<TextCache>()) {
  commands_.reserve(256);
  textArena_.reserve(4096);
}

// Defined here, where TextCache is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
ScreenOverlay::~ScreenOverlay() = default;

Vec2 ScreenOverlay::Size() const {
  const Vec2 window = graphics_.WindowSize();
  // A window without height would divide by zero; a 16:9 size, 1280x720, stands in for it.
  if (window.y <= 0.0f) return {kReferenceHeight * 16.0f / 9.0f, kReferenceHeight};
  return {kReferenceHeight * window.x / window.y, kReferenceHeight};
}

// Uses the renderer's output size, which can be larger than the window's size on a high-density
// screen. An output 1440 pixels high gives 2; without a renderer h stays 0 and the scale is 1.
float ScreenOverlay::Scale() const {
  int w = 0, h = 0;
  if (SDL_Renderer* r = graphics_.sdlRenderer()) SDL_GetRendererOutputSize(r, &w, &h);
  return h > 0 ? static_cast<float>(h) / kReferenceHeight : 1.0f;
}

Vec2 ScreenOverlay::FromWindow(Vec2 window) const {
  const Vec2 size = graphics_.WindowSize();
  // Both axes use the height's ratio, so the aspect is kept: in a 1920x1080 window the point (960,
  // 540) becomes (640, 360).
  return size.y > 0.0f ? Vec2{window.x * kReferenceHeight / size.y, window.y * kReferenceHeight / size.y} : window;
}

void ScreenOverlay::Clear() {
  commands_.clear();
  textArena_.clear();
  fonts_.clear();
  text_->Tick();
}

void ScreenOverlay::FillRect(Rect r, Color color) {
  Command& c = commands_.emplace_back();
  c.kind = Kind::Fill;
  c.rect = r;
  c.color = color;
}

void ScreenOverlay::Sprite(const SpriteRef& sprite, Rect r, Color color, bool flipX) {
  if (!sprite.Valid()) return;
  Command& c = commands_.emplace_back();
  c.kind = Kind::Sprite;
  c.rect = r;
  c.color = color;
  c.sprite = sprite;
  c.flip = flipX;
}

void ScreenOverlay::NineSlice(const SpriteRef& sprite, Rect r, Color color, int borderPx, float borderScale) {
  const SpriteFrame* f = sprite.Frame();
  if (!f) return;
  int bl = f->borderLeft, bb = f->borderBottom, br = f->borderRight, bt = f->borderTop;
  // One positive borderPx replaces all four of the frame's own borders.
  if (borderPx > 0) bl = bb = br = bt = borderPx;
  // Nine sprite commands, each over a sub-rectangle of the frame.
  const float sx[4] = {r.x, r.x + bl * borderScale, r.x + r.w - br * borderScale, r.x + r.w};
  const float sy[4] = {r.y, r.y + bt * borderScale, r.y + r.h - bb * borderScale, r.y + r.h};
  // The cuts in the sheet pair with those on screen. A frame 16 wide at x 32 with borders of 4 is
  // cut at 32, 36, 44 and 48; at scale 2 over a rectangle 80 wide at x 100, the screen cuts are
  // 100, 108, 172 and 180.
  const int ux[4] = {f->x, f->x + bl, f->x + f->w - br, f->x + f->w};
  const int uy[4] = {f->y, f->y + bt, f->y + f->h - bb, f->y + f->h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Drops pieces without area: a border of 0, or a middle squeezed out by a small target. With
      // borders of 8 on a width of 12 the cuts are 0, 8, 4 and 12, so the middle goes and the
      // corners overlap.
      if (ux[col + 1] <= ux[col] || uy[row + 1] <= uy[row] || sx[col + 1] <= sx[col] || sy[row + 1] <= sy[row]) continue;
      Command& c = commands_.emplace_back();
      c.kind = Kind::Sprite;
      c.rect = {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      c.color = color;
      c.sprite = sprite;
      c.hasSource = true;
      c.srcX = ux[col];
      c.srcY = uy[row];
      c.srcW = ux[col + 1] - ux[col];
      c.srcH = uy[row + 1] - uy[row];
    }
  }
}

void ScreenOverlay::Text(std::string_view text, const std::shared_ptr<Font>& font, float size, Vec2 at, Color color,
                         TextAlign align) {
  if (!font || text.empty()) return;
  Command& c = commands_.emplace_back();
  c.kind = Kind::Text;
  c.rect = {at.x, at.y, 0, 0};
  c.color = color;
  // An offset, not a pointer, because a later append may move the arena's memory.
  c.textOffset = textArena_.size();
  c.textLength = text.size();
  textArena_.append(text);
  c.font = font.get();
  c.size = size;
  c.align = align;
  // The command holds a raw font pointer; this list owns a share of each font once, so the pointer
  // stays valid until Clear.
  if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) fonts_.push_back(font);
}

Vec2 ScreenOverlay::MeasureText(std::string_view text, const std::shared_ptr<Font>& font, float size) {
  if (!font) return {};
  // Measures at the rounded pixel size and divides back, so layout follows the drawn glyphs: size
  // 20 at scale 1.5 is measured at 30 pixels, and a width of 60 pixels returns as 40.
  const float scale = Scale();
  int w = 0, h = 0;
  TextCache::Measure(*font, static_cast<int>(std::lround(size * scale)), text, w, h);
  return {w / scale, h / scale};
}

void ScreenOverlay::PushClip(Rect r) {
  Command& c = commands_.emplace_back();
  c.kind = Kind::PushClip;
  c.rect = r;
}

void ScreenOverlay::PopClip() { commands_.emplace_back().kind = Kind::PopClip; }

void ScreenOverlay::Draw(SDL_Renderer* renderer) {
  if (commands_.empty()) return;
  const float k = Scale();
  auto toPx = [k](Rect r) {
    // Rounds the edges rather than the width, so rectangles that share an edge still meet. At k
    // 1.5, spans 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3, with no gap or overlap.
    const float x0 = std::round(r.x * k), y0 = std::round(r.y * k);
    return SDL_FRect{x0, y0, std::round((r.x + r.w) * k) - x0, std::round((r.y + r.h) * k) - y0};
  };
  SDL_Rect clips[16];
  int depth = 0;
  SDL_Rect screen{0, 0, 0, 0};
  SDL_GetRendererOutputSize(renderer, &screen.w, &screen.h);
  // Starts unclipped, whatever clip earlier drawing left on the renderer.
  SDL_RenderSetClipRect(renderer, nullptr);
  for (const Command& c : commands_) {
    switch (c.kind) {
      case Kind::Fill: {
        const SDL_FRect r = toPx(c.rect);
        const SDL_Color col = ToSdl(c.color);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(renderer, &r);
        break;
      }
      case Kind::Sprite: {
        SDL_Texture* tex = graphics_.TextureOf(c.sprite.sheet);
        const SpriteFrame* f = c.sprite.Frame();
        if (!tex || !f) break;
        SDL_Rect src{f->x, f->y, f->w, f->h};
        if (c.hasSource) src = {c.srcX, c.srcY, c.srcW, c.srcH};
        const SDL_FRect box = toPx(c.rect);
        const SDL_Rect dst{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w),
                           static_cast<int>(box.h)};
        const SDL_Color col = ToSdl(c.color);
        // A mirrored sprite is a plain copy from the mirror image of its sheet; tinted and
        // scaled ones come from the sheet's textures for such copies (see
        // Graphics::TextureVariant).
        const Graphics::CopyKind kind{c.flip, false, col.r != 255 || col.g != 255 || col.b != 255, col.a != 255,
                                      src.w != dst.w || src.h != dst.h};
        SDL_Texture* drawn = nullptr;
        // A panel drawn at one size frame after frame is copied 1:1 from a copy scaled once.
        if (kind.scaled && (drawn = graphics_.PrescaledCopy(tex, kind, src, dst.w, dst.h))) {
          // The prescaled copy holds just this piece at its drawn size, so the source now starts
          // at its corner.
          src = {0, 0, dst.w, dst.h};
        } else {
          drawn = graphics_.TextureVariant(tex, kind, src);
          // Without a variant, an unmirrored sprite can use the sheet's texture itself. A mirrored
          // one leaves drawn null, which selects the SDL flip below.
          if (!drawn && !c.flip) drawn = tex;
        }
        SDL_Texture* colored = drawn ? drawn : tex;
        SDL_SetTextureColorMod(colored, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(colored, col.a);
        SDL_SetTextureBlendMode(colored, drawn ? CopyBlendMode(drawn, SDL_BLENDMODE_BLEND, col.a) : SDL_BLENDMODE_BLEND);
        if (drawn) {
          CopyExact(renderer, drawn, src, dst, depth > 0 ? clips[depth - 1] : screen);
        } else {
          SDL_RenderCopyExF(renderer, tex, &src, &box, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
        }
        // Colour and alpha modulation stay on the texture, which other draws share, so they go
        // back to neutral.
        SDL_SetTextureColorMod(colored, 255, 255, 255);
        SDL_SetTextureAlphaMod(colored, 255);
        break;
      }
      case Kind::Text: {
        const int px = std::max(1, static_cast<int>(std::lround(c.size * k)));
        const TextCache::Line* line =
            text_->Get(renderer, *c.font, px, std::string_view(textArena_).substr(c.textOffset, c.textLength));
        if (!line) break;
        float x = std::round(c.rect.x * k);
        if (c.align == TextAlign::Center) x -= std::round(line->w * 0.5f);
        else if (c.align == TextAlign::Right) x -= static_cast<float>(line->w);
        const SDL_FRect dst{x, std::round(c.rect.y * k), static_cast<float>(line->w), static_cast<float>(line->h)};
        const SDL_Color col = ToSdl(c.color);
        // A line is always copied tinted (at most 254, which is not seen): one texture
        // drawn in two colours, white among them (a shadow under the text), would
        // otherwise be set up anew by the software renderer at every switch.
        auto tint = [](Uint8 v) { return std::min<Uint8>(v, 254); };
        SDL_SetTextureColorMod(line->texture, tint(col.r), tint(col.g), tint(col.b));
        SDL_SetTextureAlphaMod(line->texture, col.a);
        SDL_RenderCopyF(renderer, line->texture, nullptr, &dst);
        break;
      }
      case Kind::PushClip: {
        const SDL_FRect f = toPx(c.rect);
        SDL_Rect r{static_cast<int>(f.x), static_cast<int>(f.y), static_cast<int>(f.w), static_cast<int>(f.h)};
        // Each stored clip is already cut to its parent, so a nested clip can't widen the area and
        // a pop only has to restore the entry below.
        if (depth > 0) SDL_IntersectRect(&clips[depth - 1], &r, &r);
        if (depth < 16) clips[depth++] = r;
        SDL_RenderSetClipRect(renderer, &clips[depth - 1]);
        break;
      }
      case Kind::PopClip:
        // A pop on an empty stack is ignored.
        if (depth > 0) --depth;
        SDL_RenderSetClipRect(renderer, depth > 0 ? &clips[depth - 1] : nullptr);
        break;
    }
  }
  // Lifts a clip whose pop was never queued, so it doesn't reach later drawing.
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace kb
