/*
 * Averages the time between presents after a Reset and stops treating them as waiting when it is
 * too short. It decides once; Reset starts it again.
 */
#include "platform/graphics/VsyncProbe.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace kb {

namespace {
constexpr int kProbeFrames = 30;
}

void VsyncProbe::Reset(bool reported, int refreshRate) {
  waits_ = reported;
  refreshRate_ = refreshRate > 0 ? refreshRate : 60;
  frames_ = 0;
}

void VsyncProbe::Presented() {
  if (!waits_ || frames_ < 0) return;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (frames_ == 0) start_ = now;
  // The first present only starts the clock, so the 31st closes 30 intervals. At 60 Hz they must
  // total at least 0.25 s.
  if (++frames_ <= kProbeFrames) return;
  const double seconds = static_cast<double>(now - start_) / static_cast<double>(SDL_GetPerformanceFrequency());
  // Presents that return in under half a refresh period do not wait.
  if (seconds / kProbeFrames < 0.5 / std::max(30, refreshRate_)) {
    waits_ = false;
    Log::Info("presenting does not wait for the display; capping the frame rate at " + std::to_string(refreshRate_) +
              " Hz");
  }
  frames_ = -1;
}

}  // namespace kb
