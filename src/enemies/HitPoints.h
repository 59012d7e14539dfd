#pragma once
// Hit-point arithmetic shared by enemies and breakable objects.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kb {

/// `health - damage`, held at the limits of a 32-bit integer: health may fall below zero
/// (a 25-point blow on 10 health leaves -15) and a negative blow heals, but a huge blow
/// or a huge heal never wraps round to the other end.
inline int SubtractHitPoints(int health, int damage) {
  const std::int64_t next = static_cast<std::int64_t>(health) - damage;
  return static_cast<int>(std::clamp<std::int64_t>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace kb
