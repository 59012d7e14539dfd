#pragma once
// Platform-internal: whether presenting a frame really waits for the display. Some
// drivers (software OpenGL under a virtual display) report vsync but return at once;
// the frame loop must then cap the rate itself. The probe times the first 30 presents.

#include <cstdint>

namespace kb {

class VsyncProbe {
 public:
  /// Starts from what the renderer reports.
  void Reset(bool reported, int refreshRate);
  /// Called after every present; may turn `Waits()` false once, with a log line.
  void Presented();
  /// True while presents are taken to wait for the display.
  bool Waits() const { return waits_; }
  void SetRefreshRate(int hz) { refreshRate_ = hz; }
  int RefreshRate() const { return refreshRate_; }

 private:
  bool waits_ = false;
  int refreshRate_ = 60;
  std::uint64_t start_ = 0;
  int frames_ = 0;  // -1 once decided
};

}  // namespace kb
