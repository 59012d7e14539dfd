#pragma once
// A text label: a line (or lines) of text drawn inside its rectangle.
//
//   {"type": "TextLabel", "text": "Settings", "fontSize": 36, "color": "#f4e9d8",
//                 "alignment": "Center"}
//
// `fontSize` is in canvas units, so text grows and shrinks with its canvas. Text that is
// wider than the rectangle wraps at spaces when `wrap` is on; "\n" always breaks a line.
// With `bestFit` on, text whose lines would run past the rectangle's bottom (a long line
// in a narrow window) or past its sides (a long number) is set smaller until they fit,
// down to half of `fontSize`.
// `font` is a content path of a font file; empty takes the game's default font.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class TextLabel : public Component {
 public:
  std::string text;
  float fontSize = 24.0f;
  Color color = Color::White();
  TextAlignment alignment = TextAlignment::MiddleCenter;
  std::string font;
  bool wrap = true;
  bool bestFit = false;
  /// Labels let pointers through to what lies below them unless this is set.
  bool raycastTarget = false;

  /// Replaces the text (shown from the next drawing on).
  void SetText(std::string value) { text = std::move(value); }
  const std::string& GetText() const { return text; }
  void SetColor(Color c) { color = c; }
  /// Sets the size in canvas units; negative sizes are taken as 0.
  void SetFontSize(float size) { fontSize = size < 0.0f ? 0.0f : size; }

  /// Platform-internal: how the text was broken into lines at the last drawing (offset
  /// and length of each line), kept until the text, font, width or size changes, so a
  /// steady frame measures nothing.
  struct LineCache {
    std::string text;
    std::string font;
    float width = -1.0f;
    float height = -1.0f;
    float size = -1.0f;
    bool wrap = true;
    bool bestFit = false;
    float fittedSize = 0.0f;  ///< the size the lines were broken at (below `size` when fitted)
    std::vector<std::pair<size_t, size_t>> lines;
  };
  LineCache& lineCache() const { return lineCache_; }

 private:
  mutable LineCache lineCache_;
};

/// Horizontal position 0 (left), 0.5 (centre) or 1 (right) of an alignment.
float AlignmentX(TextAlignment a);
/// Vertical position 0 (top), 0.5 (middle) or 1 (bottom) of an alignment, downwards.
float AlignmentY(TextAlignment a);

}  // namespace kb
