#pragma once
// The screen-space overlay: what the user interface draws over the world and its light
// map, queued anew every frame (the queue empties when the next frame begins).
//
// Coordinates are reference pixels with the origin at the window's top-left and y down.
// The reference height is 720 whatever the window's size; the width follows the
// window's aspect (1280 at 16:9, 1560 on a 19.5:9 phone), so widgets anchored to the
// edges stay on screen. Text is rasterised at the window's real pixel size, so it stays
// sharp at any scale. Sprites are drawn with nearest sampling; a nine-slice keeps its
// borders at `borderScale` reference pixels per source pixel (2 by default: the same
// size as the world's pixels in a 640x360 view).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/SpriteSheet.h"

struct SDL_Renderer;

namespace kb {

class Graphics;
class Font;
class TextCache;

enum class TextAlign { Left, Center, Right };

class ScreenOverlay {
 public:
  static constexpr float kReferenceHeight = 720.0f;

  explicit ScreenOverlay(Graphics& graphics);
  ~ScreenOverlay();

  /// The overlay's size in reference pixels.
  Vec2 Size() const;
  /// Window pixels per reference pixel.
  float Scale() const;
  /// A point in window coordinates (mouse, touch) in reference pixels.
  Vec2 FromWindow(Vec2 window) const;

  /// A filled rectangle.
  void FillRect(Rect r, Color color);
  /// A sprite frame stretched over `r`.
  void Sprite(const SpriteRef& sprite, Rect r, Color color = Color::White(), bool flipX = false);
  /// A sprite frame as a nine-slice over `r`: corners keep their size, edges and centre
  /// stretch. Borders come from the frame's "border", or `borderPx` (source pixels) when > 0.
  void NineSlice(const SpriteRef& sprite, Rect r, Color color = Color::White(), int borderPx = 0,
                 float borderScale = 2.0f);
  /// A line of text (UTF-8, Cyrillic included) of `size` reference pixels; `at` is the
  /// top of the line at its left edge, centre or right edge per `align`.
  void Text(std::string_view text, const std::shared_ptr<Font>& font, float size, Vec2 at, Color color,
            TextAlign align = TextAlign::Left);
  /// The size of a text in reference pixels.
  Vec2 MeasureText(std::string_view text, const std::shared_ptr<Font>& font, float size);
  /// Restricts the following commands to `r` (intersected with the current clip).
  void PushClip(Rect r);
  void PopClip();

  /// Platform-internal: drops the queue (start of a frame) / draws it.
  void Clear();
  void Draw(SDL_Renderer* renderer);
  TextCache& textCache() { return *text_; }

 private:
  enum class Kind { Fill, Sprite, Text, PushClip, PopClip };
  struct Command {
    Kind kind;
    Rect rect;
    Color color;
    SpriteRef sprite;
    bool flip = false;
    bool hasSource = false;  ///< a nine-slice piece: source rectangle below
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    size_t textOffset = 0, textLength = 0;
    Font* font = nullptr;
    float size = 0.0f;
    TextAlign align = TextAlign::Left;
  };
  Graphics& graphics_;
  std::vector<Command> commands_;
  std::string textArena_;
  std::vector<std::shared_ptr<Font>> fonts_;  // keeps fonts alive for the frame
  std::unique_ptr<TextCache> text_;
};

}  // namespace kb
