#pragma once
// Key codes as fields of scene data: "keyCode": "e" (any case, or a control-path name
// such as "upArrow"). Include this in the header of a component with a KeyCode field.

#include "platform/core/Reflection.h"
#include "platform/input/KeyCode.h"

namespace kb {

template <>
struct FieldCodec<KeyCode> {
  /// Reads a key name; reports "expected a key name ('e', 'space', 'upArrow' ...)" otherwise.
  static bool Load(KeyCode& out, const nlohmann::json& v, LoadContext& ctx);
};

}  // namespace kb
