/*
 * Loads a KeyCode from a JSON string through ParseKeyCode.
 */
#include "platform/input/KeyCodeField.h"

namespace kb {

bool FieldCodec<KeyCode>::Load(KeyCode& out, const nlohmann::json& v, LoadContext& ctx) {
  if (v.is_string()) {
    if (const auto key = ParseKeyCode(v.get_ref<const std::string&>())) {
      out = *key;
      return true;
    }
  }
  // Non-strings and unknown names both end here; `out` keeps its earlier value.
  ctx.Error("expected a key name ('e', 'space', 'upArrow', 'digit1' ...), found " + codec_detail::Describe(v));
  return false;
}

}  // namespace kb
