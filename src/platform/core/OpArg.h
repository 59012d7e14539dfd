#pragma once
// The optional argument of an operation called from data: an event hook, a button, an
// animation event or a key binding.

#include <string>
#include <variant>

namespace kb {

using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

}  // namespace kb
