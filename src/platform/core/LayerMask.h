#pragma once
// A set of physics layers (bit i = layer i).

#include <cstdint>

namespace kb {

struct LayerMask {
  std::uint32_t bits = 0;

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0;
  }
  static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
  constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
  static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace kb
