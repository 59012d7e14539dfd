/*
 * Turns a JSON colour, given as a number list or a hex text, into four floats, with alpha 1 when
 * it is left out.
 */
#include <cctype>
#include <string>

#include "platform/core/Reflection.h"

namespace kb::codec_detail {

std::string Describe(const nlohmann::json& value) { return DescribeJson(value); }

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast matters because tolower is undefined for negative char values.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool ParseColor(const nlohmann::json& v, Color& out) {
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    std::string why;
    for (size_t i = 0; i < v.size(); ++i)
      if (!JsonRead::Float(v[i], c[i], why)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    // Two digits per channel, after the '#'. In "#ff8000", i = 1 reads "80": 8 * 16 + 0 = 128, or
    // about 0.502.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      const int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return false;
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

}  // namespace kb::codec_detail
