#pragma once
// Counts heap allocations at malloc itself: every malloc, calloc, realloc and aligned
// allocation of the process, whoever makes it (our code, the C++ library, SDL, the X11
// client library). Linking MallocCounter.cpp into an executable replaces the C
// library's allocation functions for that executable only; it cannot be combined with
// AddressSanitizer, which replaces them too.
//
// Each counted allocation is charged to a shared object: the X11 client libraries
// (libX11, libxcb, libXext, ...) when one of them is on the call stack, SDL's triangle
// rasteriser when the render queue's geometry call is, else the first frame outside the
// C and C++ runtime (the executable itself, libSDL2, ...).

#include <string>
#include <vector>

namespace kb::probe {

struct AllocationSite {
  std::string object;  ///< the shared object's file name ("libX11.so.6", the executable's name)
  long count = 0;
  bool x11 = false;    ///< one of the X11 client libraries
  bool triangles = false;  ///< SDL's triangle rasteriser, drawing a rotated sprite
};

/// Starts counting from zero (warms up the stack walker first).
void StartCountingMallocs();
/// Stops counting; the allocations since the start, by shared object, most first.
std::vector<AllocationSite> StopCountingMallocs();
/// All allocations since the start.
long MallocsSoFar();

}  // namespace kb::probe
