#pragma once
// Platform-internal: copies of whole texels onto whole pixels that take the software
// renderer's fastest path. SDL's software renderer blits a copy of the same size
// directly, and clips it itself; a scaled copy that reaches past the target's edge goes
// through a temporary surface made and freed for that one copy. CopyExact cuts a scaled
// copy at the bounds first, into at most three pieces a side (a texel cut by the edge,
// the whole texels, a texel cut by the other edge), so every piece lies inside and each
// pixel still shows the texel nearest sampling gives it.

#include <SDL2/SDL.h>

namespace kb {

/// One side of a copy: `srcLen` texels from `src` onto `dstLen` pixels from `dst`.
struct CopySpan {
  int src = 0, srcLen = 0, dst = 0, dstLen = 0;
};

/// Cuts one side of a copy to the pixels [lo, hi). Returns the pieces written to `out`
/// (0 when nothing of the copy is inside; 1, the copy itself, when all of it is).
int CutCopySpan(const CopySpan& whole, int lo, int hi, CopySpan (&out)[3]);

/// The blend mode a copy of `texture` is drawn with, for `blend` at alpha `alpha`. A
/// texture without alpha (an image opaque all through, kept in the target's own format)
/// drawn whole replaces what is under it: SDL then copies it as plain rows, where blending
/// it would take SDL's slowest path.
SDL_BlendMode CopyBlendMode(SDL_Texture* texture, SDL_BlendMode blend, Uint8 alpha);

/// Copies `src` texels of `texture` onto `dst` pixels, the parts inside `bounds` only.
/// Returns false when SDL reported an error.
bool CopyExact(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
               const SDL_Rect& bounds);

}  // namespace kb
