/*
 * Expands one seed into four state words, steps them on each raw draw, and derives integers and
 * floats from those draws, so an added or reordered call shifts all later results.
 */
#include "platform/core/Random.h"

namespace kb {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  // Each call advances x, so the words differ and even seed 0 cannot leave the all-zero state,
  // which Next() could never leave.
  for (auto& word : s_) word = SplitMix(x);
}

std::uint64_t Random::Next() {
  // xoshiro256**
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] is overwritten below.
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range returns without drawing, so the sequence does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because the difference can overflow int.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  // The limit is a multiple of span: for span 10 the top six raw values are redrawn.
  std::uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
  // 24 bits mapped onto 0..1 inclusive of both ends.
  const std::uint64_t bits = Next() >> 40;
  return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = Value();
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace kb
