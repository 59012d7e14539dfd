#pragma once
// Game time. One global time scale multiplies game time and frame time: 1 in play, 0
// while a screen is open (no physics step runs, routines halt), 0.3 in slow motion.

#include <cstdint>

namespace kb {

struct Time {
  /// Scaled game time since the engine started, in seconds.
  double time = 0.0;
  /// Scaled duration of the current frame; inside physics-step hooks, the fixed step.
  float deltaTime = 0.0f;
  /// Real duration of the current frame.
  float unscaledDeltaTime = 0.0f;
  double unscaledTime = 0.0;
  /// The global time scale (>= 0).
  float timeScale = 1.0f;
  /// Length of one physics step in scaled seconds.
  float fixedDeltaTime = 1.0f / 60.0f;
  /// Frames run so far.
  std::uint64_t frameCount = 0;
  /// How far the current frame lies between the last physics step and the next, 0..1
  /// (renderers interpolate bodies with it).
  float physicsAlpha = 0.0f;
};

}  // namespace kb
