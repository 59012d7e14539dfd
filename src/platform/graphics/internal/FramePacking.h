#pragma once
// Platform-internal: the visible box of each frame of a sheet, packed into a smaller image.
// Character and prop sheets lay their frames out on a grid of cells of one size, and most
// of each cell is clear; on SDL's software renderer every texel of a sheet's texture is
// held in memory. Keeping only each frame's visible box, packed in rows, holds a third of
// the ninja's sheet.

#include <cstdint>
#include <vector>

namespace kb {

/// A box to pack, and where it went.
struct PackedBox {
  int w = 0, h = 0;  ///< its size (0 x 0 takes no room)
  int x = 0, y = 0;  ///< where it lies in the packed image
};

/// Packs `boxes` in rows, tallest first, into an image `width` texels wide, with `gap` clear
/// texels between boxes and around the edge. Returns the image's height (0 when no box
/// takes room); a box wider than the image makes the image that wide (`width` is raised).
int PackBoxes(std::vector<PackedBox>& boxes, int& width, int gap);

/// The smallest box of `w` x `h` RGBA texels (`pitch` bytes a row) whose alpha is not 0:
/// x0, y0 and its width and height, all 0 when every texel is clear.
void VisibleBox(const std::uint8_t* rgba, int pitch, int w, int h, int& x0, int& y0, int& bw, int& bh);

}  // namespace kb
