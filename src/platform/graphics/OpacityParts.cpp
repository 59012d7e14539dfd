#include "platform/graphics/internal/OpacityParts.h"

#include <algorithm>

namespace kb {

namespace {

enum class BlockKind : std::uint8_t { Clear, Solid, Mixed };

BlockKind KindOfBlock(const void* pixels, int pitch, std::uint32_t alphaMask, int x0, int y0, int x1, int y1) {
  bool clear = true, solid = true;
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) +
                                                             static_cast<size_t>(y) * static_cast<size_t>(pitch));
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t a = row[x] & alphaMask;
      clear = clear && a == 0;
      solid = solid && a == alphaMask;
    }
    if (!clear && !solid) return BlockKind::Mixed;
  }
  return clear ? BlockKind::Clear : solid ? BlockKind::Solid : BlockKind::Mixed;
}

}  // namespace

void SplitByOpacity(const void* pixels, int pitch, std::uint32_t alphaMask, const SDL_Rect& src,
                    std::vector<OpacityPart>& out) {
  out.clear();
  if (!pixels || src.w <= 0 || src.h <= 0 || alphaMask == 0) return;
  // Parts still open at the bottom of the band above, which the next band may lengthen.
  size_t openFrom = 0;
  for (int by = src.y; by < src.y + src.h; by += kOpacityBlock) {
    const int bh = std::min(kOpacityBlock, src.y + src.h - by);
    const size_t bandFrom = out.size();
    for (int bx = src.x; bx < src.x + src.w;) {
      const int bw = std::min(kOpacityBlock, src.x + src.w - bx);
      const BlockKind kind = KindOfBlock(pixels, pitch, alphaMask, bx, by, bx + bw, by + bh);
      // The run of blocks of this kind.
      int end = bx + bw;
      while (end < src.x + src.w) {
        const int w = std::min(kOpacityBlock, src.x + src.w - end);
        if (KindOfBlock(pixels, pitch, alphaMask, end, by, end + w, by + bh) != kind) break;
        end += w;
      }
      if (kind != BlockKind::Clear) {
        const bool solid = kind == BlockKind::Solid;
        // The same run under a part of the band above lengthens that part.
        bool merged = false;
        for (size_t i = openFrom; i < bandFrom; ++i) {
          OpacityPart& p = out[i];
          if (p.solid == solid && p.src.x == bx && p.src.w == end - bx && p.src.y + p.src.h == by) {
            p.src.h += bh;
            merged = true;
            break;
          }
        }
        if (!merged) out.push_back({{bx, by, end - bx, bh}, solid});
      }
      bx = end;
    }
    // Parts that did not reach this band are closed; the others were lengthened or are new.
    std::stable_partition(out.begin() + static_cast<std::ptrdiff_t>(openFrom), out.end(),
                          [&](const OpacityPart& p) { return p.src.y + p.src.h < by + bh; });
    openFrom = static_cast<size_t>(std::count_if(out.begin(), out.end(),
                                                 [&](const OpacityPart& p) { return p.src.y + p.src.h < by + bh; }));
  }
}

}  // namespace kb
