#pragma once
// Platform-internal: what the UI draws in one frame, in drawing order, in UI screen
// units (the graphics overlay's reference pixels: origin top-left, +y down). Built by
// the UI service after the end-of-frame removals and handed to the overlay; tests read
// it to see what the player would see.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/SpriteSheet.h"
#include "platform/ui/TextLabel.h"

namespace kb {

class Entity;

enum class UiDrawKind {
  Fill,       ///< a plain rectangle of `color`
  Sprite,     ///< `sprite` stretched over `rect` (`source`: the part of the frame, 0..1)
  NineSlice,  ///< `sprite` as a nine-slice, borders at `borderScale` units per pixel
  Text,       ///< `text` in `rect`, `fontSize` units, aligned, wrapped when `wrap`
  Outline,    ///< the focus frame: a rectangle outline `borderScale` units thick
};

struct UiDrawCommand {
  UiDrawKind kind = UiDrawKind::Fill;
  Rect rect;
  Color color = Color::White();
  SpriteRef sprite;
  Rect source{0.0f, 0.0f, 1.0f, 1.0f};  ///< fraction of the frame, origin top-left
  float borderScale = 1.0f;
  int borderPixels = 0;  ///< nine-slice border in sprite pixels; 0: the frame's own
  const TextLabel* label = nullptr;  ///< the label drawn; valid until the next layout
  float fontSize = 0.0f;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool wrap = true;
  const Entity* entity = nullptr;  ///< the widget drawn (for tests and diagnostics)
};

using UiDrawList = std::vector<UiDrawCommand>;

}  // namespace kb
