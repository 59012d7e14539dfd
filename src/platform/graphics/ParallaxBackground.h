#pragma once
// A background strip that repeats horizontally from the entity's x to fill the view
// (sky, mountains, hills). It only draws: a layer that lags behind the camera sideways
// is moved by the game's parallax component, which moves the entity. Vertically the
// strip's bottom sits at y = entity y + camera y * verticalFactor (with 1, the entity's
// y is measured from the view's centre, so a short strip never leaves a gap when the
// camera climbs). Only the bottom edge places the strip (not the frame's pivot), so its
// art may leave out the clear rows above the picture. Draws in the renderer's sorting
// layer; put it in "Background" or "Far Background" to draw it behind the world. A sky
// strip can fill a tall view: `fillAbove` repeats the strip's top band of that many art
// pixels up to the view's top, so a window taller than the strip shows more of the sky's
// upper part instead of the camera's plain colour.

#include "platform/core/Math.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {

class ParallaxBackground : public Renderer {
 public:
  SpriteRef sprite;
  float verticalFactor = 0.0f;
  /// Scale of the strip (1 = the art's own size).
  float scale = 1.0f;
  Color color = Color::White();
  /// Art pixels of the strip's top band repeated above it up to the view's top; 0 = none.
  float fillAbove = 0.0f;

  bool WorldBounds(Rect& out) const override;
  void Draw(RenderContext& ctx) override;
};

}  // namespace kb
