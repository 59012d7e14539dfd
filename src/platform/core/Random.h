#pragma once
// The one random generator of a run. Seeded once (`--seed N`); every random choice of
// the game draws from it, so a seed and an input file reproduce a run frame for frame.
// The generator and the mapping to ranges are our own, so results are the same with
// every compiler and standard library.

#include <cstdint>

namespace kb {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }

  /// Restarts the sequence from `seed`.
  void Seed(std::uint64_t seed);
  /// An integer from `minInclusive` up to but not including `maxExclusive`.
  /// When the range is empty (max <= min) the result is `minInclusive`.
  int Range(int minInclusive, int maxExclusive);
  /// A float between `minInclusive` and `maxInclusive`, both ends included.
  float Range(float minInclusive, float maxInclusive);
  /// A float in 0..1, both ends included.
  float Value();
  /// The next raw 64-bit number.
  std::uint64_t Next();

 private:
  std::uint64_t s_[4] = {};
};

}  // namespace kb
