#include "platform/graphics/ViewLayout.h"

#include <algorithm>
#include <cmath>

namespace kb {

Rect ViewLayout::Picture(int outputW, int outputH) const {
  const float x0 = std::max(0.0f, x), y0 = std::max(0.0f, y);
  const float x1 = std::min(static_cast<float>(outputW), x + w), y1 = std::min(static_cast<float>(outputH), y + h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

ViewLayout ComputeViewLayout(int outputW, int outputH, const ViewSettings& in) {
  ViewSettings s = in;
  s.designWidth = std::max(16, s.designWidth);
  s.designHeight = std::max(16, s.designHeight);
  s.minWidth = std::clamp(s.minWidth, 16, s.designWidth);
  s.minHeight = std::clamp(s.minHeight, 16, s.designHeight);
  const int ow = std::max(1, outputW), oh = std::max(1, outputH);
  const float fw = static_cast<float>(ow), fh = static_cast<float>(oh);

  // The scale that shows the aimed-for view exactly: the designed height while the
  // width stays playable, else the minimum width.
  const float aim = fw / fh >= static_cast<float>(s.minWidth) / static_cast<float>(s.designHeight)
                        ? fh / static_cast<float>(s.designHeight)
                        : fw / static_cast<float>(s.minWidth);
  auto fits = [&](float k) { return k > 0.0f && fw / k >= static_cast<float>(s.minWidth) - 1e-3f && fh / k >= static_cast<float>(s.minHeight) - 1e-3f; };

  float scale = 0.0f;
  const float lo = std::floor(aim), hi = std::ceil(aim);
  if (lo >= 1.0f && fits(lo)) scale = lo;
  // The larger whole scale wins when it is nearer the aim (by ratio) and still shows
  // the minimum view: 800x600 draws at 2x (400x300) rather than 1x (800x600).
  if (hi >= 1.0f && hi != lo && fits(hi) && (scale == 0.0f || hi / aim < aim / lo)) scale = hi;
  if (scale == 0.0f) {
    // Smaller than the minimum view at 1x: shrink the minimum view into the window.
    scale = std::min(fw / static_cast<float>(s.minWidth), fh / static_cast<float>(s.minHeight));
  }

  ViewLayout out;
  out.scale = scale;
  out.width = std::max(1, static_cast<int>(std::ceil(fw / scale - 1e-3f)));
  out.height = std::max(1, static_cast<int>(std::ceil(fh / scale - 1e-3f)));
  out.w = static_cast<float>(out.width) * scale;
  out.h = static_cast<float>(out.height) * scale;
  // Centred; whole output pixels so the art's pixels sit on the output's grid.
  out.x = std::floor((fw - out.w) * 0.5f);
  out.y = std::floor((fh - out.h) * 0.5f);
  return out;
}

}  // namespace kb
