/*
 * Draws a scaled texture copy cut to bounds without changing which texel each pixel shows.
 * CopyExact cuts the two axes separately with CutCopySpan, into at most three spans each, then
 * draws every column and row pairing, so up to nine SDL copies. CopyBlendMode separately decides
 * whether blending can be skipped.
 */
#include "platform/graphics/internal/ExactCopy.h"

#include <algorithm>
#include <cmath>

namespace kb {

int CutCopySpan(const CopySpan& whole, int lo, int hi, CopySpan (&out)[3]) {
  const int a = std::max(whole.dst, lo), b = std::min(whole.dst + whole.dstLen, hi);
  if (a >= b || whole.srcLen <= 0) return 0;
  if (a == whole.dst && b == whole.dst + whole.dstLen) {
    out[0] = whole;
    return 1;
  }
  // Pixel p shows texel floor((p + 0.5 - dst) / k): the texel under its centre.
  const double k = static_cast<double>(whole.dstLen) / static_cast<double>(whole.srcLen);
  auto texelAt = [&](int p) {
    return std::clamp(static_cast<int>(std::floor((p + 0.5 - whole.dst) / k)), 0, whole.srcLen - 1);
  };
  auto firstPixelOf = [&](int t) { return whole.dst + static_cast<int>(std::ceil(t * k - 0.5)); };
  // Four texels over pixels 0 to 11, cut to pixels 1 to 10, give texel 0 on 1-2, texels 1-2 on 3-8
  // and texel 3 on 9-10.
  int first = texelAt(a), last = texelAt(b - 1);
  int n = 0, p = a;
  // A source rectangle holds whole texels only, so a partly cut texel gets its own span, stretched
  // over just the pixels it has left.
  if (firstPixelOf(first) < a) {  // the edge cuts the first texel
    const int end = std::min(b, firstPixelOf(first + 1));
    out[n++] = {whole.src + first, 1, a, end - a};
    p = end;
    ++first;
  }
  int tail = -1, tailStart = b;
  if (last >= first && firstPixelOf(last + 1) > b) {  // the edge cuts the last texel
    tail = last;
    tailStart = std::max(p, firstPixelOf(last));
    --last;
  }
  if (last >= first && tailStart > p) out[n++] = {whole.src + first, last - first + 1, p, tailStart - p};
  if (tail >= 0 && b > tailStart) out[n++] = {whole.src + tail, 1, tailStart, b - tailStart};
  return n;
}

SDL_BlendMode CopyBlendMode(SDL_Texture* texture, SDL_BlendMode blend, Uint8 alpha) {
  Uint32 format = 0;
  // Without alpha in the format or the draw, blending gives the texture's own colours anyway; a
  // failed query keeps the given mode.
  if (blend != SDL_BLENDMODE_BLEND || alpha != 255 || !texture ||
      SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 || SDL_ISPIXELFORMAT_ALPHA(format))
    return blend;
  return SDL_BLENDMODE_NONE;
}

bool CopyExact(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
               const SDL_Rect& bounds) {
  if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return true;
  // The same size: SDL blits it directly and clips it to the target itself.
  if (src.w == dst.w && src.h == dst.h) return SDL_RenderCopy(renderer, texture, &src, &dst) == 0;
  CopySpan xs[3], ys[3];
  const int nx = CutCopySpan({src.x, src.w, dst.x, dst.w}, bounds.x, bounds.x + bounds.w, xs);
  const int ny = CutCopySpan({src.y, src.h, dst.y, dst.h}, bounds.y, bounds.y + bounds.h, ys);
  bool ok = true;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const SDL_Rect s{xs[i].src, ys[j].src, xs[i].srcLen, ys[j].srcLen};
      const SDL_Rect d{xs[i].dst, ys[j].dst, xs[i].dstLen, ys[j].dstLen};
      // The draw stands before ok, so one failed piece does not skip the rest.
      ok = SDL_RenderCopy(renderer, texture, &s, &d) == 0 && ok;
    }
  }
  return ok;
}

}  // namespace kb
