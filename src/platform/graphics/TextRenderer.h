#pragma once
// A line of text in the world (signs, floating labels): UTF-8 (Cyrillic included) in a
// TrueType font, `fontSize` world units high, anchored at the entity by `alignment`
// (the top of the line's left edge, centre or right edge). Rasterised at the window's
// pixel size, so it stays sharp at any window scale.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/ScreenOverlay.h"

namespace kb {

class Font;

template <>
struct EnumNames<TextAlign> {
  static const std::vector<std::pair<const char*, TextAlign>>& Get();
};

class TextRenderer : public Renderer {
 public:
  std::string text;
  /// Content path of a .ttf (content/fonts/DejaVuSans.ttf when not set).
  std::shared_ptr<Font> font;
  float fontSize = 0.5f;
  Color color = Color::White();
  TextAlign alignment = TextAlign::Center;

  void SetText(std::string value) { text = std::move(value); }

  void OnCreate() override;
  bool WorldBounds(Rect& out) const override;
  void Draw(RenderContext& ctx) override;

 private:
  mutable Vec2 measured_;  // world size of the last drawn text
  mutable std::string measuredText_;
};

}  // namespace kb
