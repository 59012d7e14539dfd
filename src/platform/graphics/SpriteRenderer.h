#pragma once
// Draws one sprite frame at its entity: placed by the frame's pivot, rotated with the
// entity, scaled by its world scale (a negative horizontal scale mirrors it, which is
// how characters face left), tinted by `color` (alpha included).
//
// drawMode Simple draws the frame once. Tiled repeats it to fill `size` (world units,
// centred on the pivot's place like the frame would be): ladders, long planks, fences.

#include "platform/core/Math.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {

enum class SpriteDrawMode { Simple, Tiled };

template <>
struct EnumNames<SpriteDrawMode> {
  static const std::vector<std::pair<const char*, SpriteDrawMode>>& Get();
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  /// Tiled mode: the area to fill, in world units.
  Vec2 size{1.0f, 1.0f};

  /// Sets the tint (hit flashes, fading).
  void SetColor(Color c) { color = c; }
  Color GetColor() const { return color; }

  bool WorldBounds(Rect& out) const override;
  void Draw(RenderContext& ctx) override;
};

}  // namespace kb
