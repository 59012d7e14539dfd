#pragma once
// How the world's pixel grid fills a window of any shape.
//
// The designed view (640x360 art pixels by default) is what a 16:9 window shows. A wider
// window keeps the designed height and shows more world at the sides; a narrower one
// keeps the designed height until the width reaches the playable minimum, then keeps
// that width and shows more world above and below (a phone held upright). The art is
// drawn at a whole number of window pixels per art pixel, the one that brings the view
// closest to that aim without going under the minimum view; only a window smaller than
// the minimum view gets a fractional scale. The view is then made as many art pixels as
// it takes to cover the whole window, so there are no bars: the picture overhangs the
// window by less than one art pixel, centred, and the overhang is cut off.

#include "platform/core/Math.h"

namespace kb {

struct ViewSettings {
  int designWidth = 640;   ///< art pixels a 16:9 window shows across
  int designHeight = 360;  ///< art pixels a wide window shows from top to bottom
  int minWidth = 320;      ///< the narrowest view still playable (10 units at 32 px)
  int minHeight = 288;     ///< the lowest view still playable (9 units at 32 px)
};

struct ViewLayout {
  float scale = 1.0f;  ///< window pixels per art pixel (whole unless the window is tiny)
  int width = 640;     ///< the view in art pixels
  int height = 360;
  /// Where the view lands, in output pixels; may overhang the output by under a pixel of art.
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;

  /// The part of the output the picture covers (the view cut to the output).
  Rect Picture(int outputW, int outputH) const;
};

/// The layout of the view in an output of `outputW` x `outputH` pixels.
ViewLayout ComputeViewLayout(int outputW, int outputH, const ViewSettings& settings);

}  // namespace kb
