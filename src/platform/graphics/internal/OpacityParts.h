#pragma once
// Platform-internal: a large copy split by what its texels hide. On SDL's software
// renderer a blended copy pays for every pixel, also for the clear ones that change
// nothing. A background strip is often mostly clear: open sky above a skyline. Split into
// blocks, the clear parts need no copy at all and only the others are blended. The
// picture is the same pixel for pixel. (An image opaque all through is no sheet texture
// with alpha at all: see Graphics::OpaqueTexture.)

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace kb {

/// A part of a copy's source rectangle and how it is drawn.
struct OpacityPart {
  SDL_Rect src;  ///< texels of the texture
  bool solid;    ///< every texel opaque
};

/// Side of the square blocks a copy is split into.
inline constexpr int kOpacityBlock = 16;

/// Splits the texels `src` of an image (`pixels`, `pitch` bytes a row, 32 bits a texel,
/// alpha under `alphaMask`) into parts: blocks of only clear texels are left out, runs
/// of solid blocks and runs of mixed ones are merged across and down into rectangles.
/// `out` is replaced; empty when every texel is clear.
void SplitByOpacity(const void* pixels, int pitch, std::uint32_t alphaMask, const SDL_Rect& src,
                    std::vector<OpacityPart>& out);

}  // namespace kb
