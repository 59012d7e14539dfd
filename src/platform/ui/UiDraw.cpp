// The drawing of the UI service: the draw list of a frame, and its hand-over to the
// graphics overlay (text wrapped and aligned here, nine-slices and fills mapped onto
// the overlay's primitives).

#include <algorithm>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiNodes.h"
#include "platform/ui/UiSystem.h"

namespace kb {

namespace {

// Turns the nodes left by the layout pass into a flat list of commands, then replays that list on
// the screen overlay in the same order. Everything that depends on widget state is settled while
// the list is built; text is the exception, because breaking it into lines needs the overlay's
// measurements and so waits for submission. Commands point at labels instead of copying their
// text, so the list has to be submitted while those labels still exist. Loaded fonts and broken
// lines are kept from frame to frame, and an unchanged label costs only a comparison.
constexpr Color kFocusColor{1.0f, 0.82f, 0.35f, 1.0f};
constexpr float kFocusThickness = 3.0f;  // canvas units
// The stroke is drawn inward from this distance, so at scale 1 a gap of 4 and a thickness of 3
// leave 1 unit clear between widget and frame. A thickness above the gap would cover the widget's
// edge.
constexpr float kFocusGap = 4.0f;        // canvas units around the widget
constexpr float kLineSpacing = 1.2f;     // line height per font size
constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";


// Scales about the centre: a 100 x 40 rectangle at (10, 10) with factor 0.9 becomes 90 x 36 at
// (15, 12).
Rect Shrunk(const Rect& r, float factor) {
  const float w = r.w * factor, h = r.h * factor;
  return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

// Appends at most one command for the node, whose image must not be null. An image that would show
// nothing is dropped here.
void AddImage(UiDrawList& out, const UiSystem::Node& n) {
  const Image& image = *n.image;
  // contentTint holds the disabled colours of the selectables above this node; the node's own
  // disabled colour is not in it.
  Color color = Color::Multiply(Color::Multiply(image.color, image.StateTint()), n.contentTint);
  Rect rect = n.screen;
  // Only this copy of the rectangle shrinks. The node's own rectangle and its children keep their
  // size while the button is held.
  if (n.touchButton && n.touchButton->IsHeld()) {
    color = Color::Multiply(color, n.touchButton->pressedColor);
    rect = Shrunk(rect, n.touchButton->pressedScale);
  }
  // The envelope case below divides by sizes derived from this rectangle, so it relies on both
  // being positive here.
  if (color.a <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f) return;
  UiDrawCommand c;
  c.entity = n.entity;
  c.color = color;
  c.rect = rect;
  const SpriteRef& sprite = image.DrawnSprite();
  const SpriteFrame* frame = sprite.Frame();
  // Without a frame there is no picture to slice or fit, so every image type but Filled paints the
  // whole rectangle.
  if (!frame) {
    c.kind = UiDrawKind::Fill;
    if (image.imageType == ImageType::Filled) {
      // A vertical fill grows from the bottom, and y runs down: at 0.25, a rectangle with y 100
      // and height 80 becomes y 160 and height 20.
      const float f = Clamp(image.fillAmount, 0.0f, 1.0f);
      if (image.fillMethod == FillMethod::Horizontal) c.rect.w *= f;
      else c.rect = {rect.x, rect.y + rect.h * (1.0f - f), rect.w, rect.h * f};
    }
    out.push_back(c);
    return;
  }
  c.sprite = sprite;
  const bool bordered = frame->borderLeft + frame->borderRight + frame->borderTop + frame->borderBottom > 0;
  switch (image.imageType) {
    case ImageType::Sliced:
      // With no border from either the frame or the image, slicing has nothing to keep
      // unstretched, and a plain sprite is drawn.
      c.kind = bordered || image.sliceBorder > 0 ? UiDrawKind::NineSlice : UiDrawKind::Sprite;
      // n.scale is the canvas scale alone, so borders follow the canvas but not the entity's own
      // localScale.
      c.borderScale = image.borderScale * n.scale;
      c.borderPixels = image.sliceBorder > 0 ? image.sliceBorder : 0;
      break;
    case ImageType::Filled: {
      c.kind = UiDrawKind::Sprite;
      const float f = Clamp(image.fillAmount, 0.0f, 1.0f);
      if (f <= 0.0f) return;
      // The rectangle stays whole and only `source` shrinks; submission clips to it, so a filling
      // picture is uncovered, not squashed. A vertical fill of 0.25 gives the bottom quarter, {0,
      // 0.75, 1, 0.25}.
      if (image.fillMethod == FillMethod::Horizontal) c.source = {0.0f, 0.0f, f, 1.0f};
      else c.source = {0.0f, 1.0f - f, 1.0f, f};
      break;
    }
    case ImageType::Simple:
      c.kind = UiDrawKind::Sprite;
      if (image.envelopeAspect && frame->w > 0 && frame->h > 0 && rect.w > 0.0f && rect.h > 0.0f) {
        // Cover the whole rectangle: the frame is drawn larger at its own aspect and
        // clipped to the rectangle, so its overhanging edges are cut evenly.
        const float aspect = static_cast<float>(frame->w) / static_cast<float>(frame->h);
        // Starts from the full width and switches to the full height if that leaves a gap. A
        // square frame in a 200 x 100 rectangle becomes 200 x 200, moved up by 50.
        float w = rect.w, h = rect.w / aspect;
        if (h < rect.h) {
          h = rect.h;
          w = rect.h * aspect;
        }
        c.rect = {rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
        // Chosen so that the clip made from it is exactly the original rectangle: in the 200 x 200
        // case it is {0, 0.25, 1, 0.5}, which cuts 50 units from the top and from the bottom.
        c.source = {(w - rect.w) * 0.5f / w, (h - rect.h) * 0.5f / h, rect.w / w, rect.h / h};
      } else if (image.preserveAspect && frame->w > 0 && frame->h > 0) {
        const float aspect = static_cast<float>(frame->w) / static_cast<float>(frame->h);
        // The opposite choice to the envelope: the smaller fit wins. A square frame in 200 x 100
        // becomes 100 x 100, centred with 50 units free on each side.
        float w = rect.w, h = rect.w / aspect;
        if (h > rect.h) {
          h = rect.h;
          w = rect.h * aspect;
        }
        c.rect = {rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
      }
      break;
  }
  out.push_back(c);
}

}  // namespace

// Follows the order of nodes_, with an entity's image before its label so the text comes after its
// own background. The focus frame is added last, after every widget.
void UiSystem::BuildDrawList() {
  drawList_.clear();
  for (const Node& n : nodes_) {
    // Layout hands the hidden flag down to children, so testing each node by itself also drops
    // whole hidden subtrees.
    if (n.hidden) continue;
    if (n.image) AddImage(drawList_, n);
    if (n.label && !n.label->text.empty() && n.label->fontSize > 0.0f) {
      const Color color = Color::Multiply(n.label->color, n.contentTint);
      if (color.a <= 0.0f) continue;
      UiDrawCommand c;
      c.kind = UiDrawKind::Text;
      c.entity = n.entity;
      c.rect = n.screen;
      c.color = color;
      c.label = n.label;
      // A 20-unit font on a canvas at scale 1.5 is drawn at 30. The entity's localScale changes
      // the label's box, not its letter size.
      c.fontSize = n.label->fontSize * n.scale;
      c.alignment = n.label->alignment;
      c.wrap = n.label->wrap;
      drawList_.push_back(c);
    }
  }
  if (Selectable* f = focus_.Get(); f && focusVisible_) {
    for (const Node& n : nodes_) {
      if (n.selectable != f || n.hidden) continue;
      UiDrawCommand c;
      c.kind = UiDrawKind::Outline;
      c.entity = n.entity;
      const float gap = kFocusGap * n.scale;
      c.rect = {n.screen.x - gap, n.screen.y - gap, n.screen.w + 2.0f * gap, n.screen.h + 2.0f * gap};
      c.borderScale = kFocusThickness * n.scale;
      c.color = kFocusColor;
      drawList_.push_back(c);
      break;
    }
  }
}

// Returns null when the font cannot be loaded. The null is stored as well, so later calls for that
// path find it and do not try again.
std::shared_ptr<Font> UiSystem::FontFor(const std::string& path) {
  static const std::string defaultFont = kDefaultFont;
  const std::string& wanted = path.empty() ? defaultFont : path;
  for (const auto& [p, font] : fonts_)
    if (p == wanted) return font;
  std::string error;
  auto font = engine_.assets().Get<Font>(wanted, &error);
  if (!font) Log::Error("user interface: cannot load the font " + wanted + ": " + error);
  fonts_.emplace_back(wanted, font);  // a missing font is reported once
  return font;
}

void UiSystem::SubmitToOverlay() {
  if (!engine_.graphics) return;
  ScreenOverlay& overlay = engine_.graphics->overlay();
  for (const UiDrawCommand& c : drawList_) {
    switch (c.kind) {
      case UiDrawKind::Fill:
        overlay.FillRect(c.rect, c.color);
        break;
      case UiDrawKind::Sprite:
        if (c.source.w < 1.0f || c.source.h < 1.0f) {
          // A filled image: the whole frame, clipped to the part that shows.
          overlay.PushClip({c.rect.x + c.rect.w * c.source.x, c.rect.y + c.rect.h * c.source.y,
                            c.rect.w * c.source.w, c.rect.h * c.source.h});
          overlay.Sprite(c.sprite, c.rect, c.color);
          overlay.PopClip();
        } else {
          overlay.Sprite(c.sprite, c.rect, c.color);
        }
        break;
      case UiDrawKind::NineSlice:
        overlay.NineSlice(c.sprite, c.rect, c.color, c.borderPixels, c.borderScale);
        break;
      case UiDrawKind::Outline: {
        const Rect& r = c.rect;
        const float t = c.borderScale;
        // Top and bottom strips take the full width and the side strips fit between them, so no
        // corner is painted twice, which would show with a translucent colour. At 100 x 50 and
        // thickness 3 the sides are 44 high.
        overlay.FillRect({r.x, r.y, r.w, t}, c.color);
        overlay.FillRect({r.x, r.y + r.h - t, r.w, t}, c.color);
        overlay.FillRect({r.x, r.y + t, t, r.h - 2.0f * t}, c.color);
        overlay.FillRect({r.x + r.w - t, r.y + t, t, r.h - 2.0f * t}, c.color);
        break;
      }
      case UiDrawKind::Text:
        DrawText(overlay, c);
        break;
    }
  }
}

namespace {
// Breaks `text` at "\n", and (with `wrap`) at spaces where a line would pass `width`.
void BreakLabelLines(ScreenOverlay& overlay, const std::shared_ptr<Font>& font, std::string_view text, float size,
                float width, bool wrap, std::vector<std::pair<size_t, size_t>>& lines) {
  lines.clear();
  size_t start = 0;
  // The test is <= so that text ending in a newline still yields its last, empty line: "a\n" gives
  // (0, 1) and (2, 0).
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    size_t from = start;
    std::string_view paragraph = text.substr(start, end - start);
    while (wrap && !paragraph.empty() && overlay.MeasureText(paragraph, font, size).x > width) {
      size_t cut = std::string_view::npos;
      // Keeps the last space whose prefix still fits, and stops at the first prefix that is too
      // wide.
      for (size_t space = paragraph.find(' '); space != std::string_view::npos; space = paragraph.find(' ', space + 1)) {
        if (overlay.MeasureText(paragraph.substr(0, space), font, size).x > width) break;
        cut = space;
      }
      if (cut == std::string_view::npos) break;  // one long word: let it overflow
      lines.emplace_back(from, cut);
      // The space at the cut belongs to neither line. Offsets count from the start of the whole
      // text, not of the paragraph.
      from += cut + 1;
      paragraph = paragraph.substr(cut + 1);
    }
    lines.emplace_back(from, paragraph.size());
    start = end + 1;
  }
}
}  // namespace

void UiSystem::DrawText(ScreenOverlay& overlay, const UiDrawCommand& c) {
  if (!c.label) return;
  const std::shared_ptr<Font> font = FontFor(c.label->font);
  if (!font) return;
  const std::string_view text = c.label->text;
  TextLabel::LineCache& cache = c.label->lineCache();
  const bool bestFit = c.label->bestFit;
  // The key holds what can change the line breaks; position, colour and alignment are applied
  // afresh on each draw. Height counts only for best fit, because plain wrapping ignores it.
  if (cache.text != text || cache.font != c.label->font || cache.width != c.rect.w || cache.size != c.fontSize ||
      cache.wrap != c.wrap || cache.bestFit != bestFit || (bestFit && cache.height != c.rect.h)) {
    cache.text = text;
    cache.font = c.label->font;
    cache.width = c.rect.w;
    cache.height = c.rect.h;
    cache.size = c.fontSize;
    cache.wrap = c.wrap;
    cache.bestFit = bestFit;
    // Best fit: a tenth smaller at a time until the lines fit the box, as high as they
    // are and as wide as the widest (a long number, a word that cannot wrap), or half size.
    for (float size = c.fontSize;; size *= 0.9f) {
      BreakLabelLines(overlay, font, text, size, c.rect.w, c.wrap, cache.lines);
      cache.fittedSize = size;
      // Without best fit the first pass is final. With it, a size of 20 goes down through 18, 16.2
      // and so on to about 10.6, where the next step would fall below 10.
      if (!bestFit || size * 0.9f < c.fontSize * 0.5f) break;
      bool fits = size * kLineSpacing * static_cast<float>(cache.lines.size()) <= c.rect.h;
      for (size_t i = 0; fits && i < cache.lines.size(); ++i)
        fits = overlay.MeasureText(text.substr(cache.lines[i].first, cache.lines[i].second), font, size).x <= c.rect.w;
      if (fits) break;
    }
  }
  const float fontSize = cache.fittedSize;
  const float lineHeight = fontSize * kLineSpacing;
  const float total = lineHeight * static_cast<float>(cache.lines.size());
  const float ax = AlignmentX(c.alignment), ay = AlignmentY(c.alignment);
  // Half of the line's spare height goes above the letters. With height 100, ay 0.5 and two lines
  // at size 20, the block is 48 high and y starts at 26 + 2 = 28.
  float y = c.rect.y + (c.rect.h - total) * ay + (lineHeight - fontSize) * 0.5f;
  // x is the anchor that `align` refers to, not the left edge of each line.
  const float x = c.rect.x + c.rect.w * ax;
  const TextAlign align = ax < 0.25f ? TextAlign::Left : (ax > 0.75f ? TextAlign::Right : TextAlign::Center);
  for (const auto& [offset, length] : cache.lines) {
    overlay.Text(text.substr(offset, length), font, fontSize, {x, y}, c.color, align);
    y += lineHeight;
  }
}

}  // namespace kb
