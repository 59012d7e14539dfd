/*
 * Turns keys into their text names and back through one table generated from KB_KEY_CODES, so a
 * name's index is its KeyCode value.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>

namespace kb {

namespace {

constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "none",
#define KB_KEY_NAME(name, text, sdl) text,
    KB_KEY_CODES(KB_KEY_NAME)
#undef KB_KEY_NAME
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : std::string_view("none");
}

// Tries the whole table first, so "none" parses to KeyCode::None, not nullopt. "5" matches no name
// and becomes Digit0 + 5, which relies on the digit rows staying consecutive.
std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (EqualsIgnoringCase(kNames[i], name)) return static_cast<KeyCode>(i);
  // A lone digit names the digit key of the main row ("1").
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (name[0] - '0'));
  return std::nullopt;
}

}  // namespace kb
