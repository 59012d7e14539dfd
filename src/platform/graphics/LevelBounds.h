#pragma once
// The extent of the level the scene holds, as its content already tells it: the camera
// confiner's shape (the part of the world the view may show) and the rectangle of every
// tile map, widened by the solid ground that does not move (colliders with no dynamic
// body), so that nothing one can stand on lies outside it. Anything below its bottom has
// fallen out of the level: there is nothing left to land on.

#include "platform/core/Math.h"

namespace kb {

class Engine;

/// The union of the active scene's camera confiner shape, its tile maps (inactive ones
/// too: hidden rooms belong to the level) and its solid colliders without a dynamic
/// body. False, with `out` untouched, when the scene has neither a confiner shape nor a
/// tile map: a scene that draws no level has no bounds to leave.
bool FindLevelBounds(const Engine& engine, Rect& out);

}  // namespace kb
