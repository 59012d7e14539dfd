#pragma once
// A background strip that repeats horizontally to fill the view (sky, mountains, hills)
// and follows the camera by `factor` of its position: 0 stays fixed in the world like
// the ground, 1 moves with the camera like the sky at infinity, values between read as
// distance. The strip starts at x = entity x + camera x * factor and its bottom sits at
// y = entity y + camera y * verticalFactor (with 1, the entity's y is measured from the
// view's centre). Draws in the renderer's sorting layer; put it in "Background" or
// "Far Background" to draw it behind the world.

#include "platform/core/Math.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {

class ParallaxBackground : public Renderer {
 public:
  SpriteRef sprite;
  float factor = 0.5f;
  float verticalFactor = 0.0f;
  /// Scale of the strip (1 = the art's own size).
  float scale = 1.0f;
  Color color = Color::White();

  bool WorldBounds(Rect& out) const override;
  void Draw(RenderContext& ctx) override;
};

}  // namespace kb
