#pragma once
// A key table for a level: each entry ties a keyboard key to an event hook, fired when
// the key is held, went down or went up this frame (by `pressType`), in table order.
// Registered in scene data as "_InputKeyBoard":
//   {"type": "_InputKeyBoard", "pressType": "GetKeyDown", "keyBoardGetKey": [
//     {"keyCode": "l", "function": [{"entity": "Lamp", "component": "Light2D", "op": "..."}]}]}

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/input/KeyCodeField.h"

namespace kb {

enum class PressType { GetKey = 0, GetKeyDown = 1, GetKeyUp = 2 };

template <>
struct EnumNames<PressType> {
  static const std::vector<std::pair<const char*, PressType>>& Get();
};

struct KeyCodeEvent {
  KeyCode keyCode{};
  EventHook function;
};

/// The table is loaded in place: an event hook's targets are resolved after the whole
/// scene is read, into the hook where it was loaded, so entries must not move after that.
template <>
struct FieldCodec<std::vector<KeyCodeEvent>> {
  static bool Load(std::vector<KeyCodeEvent>& out, const nlohmann::json& v, LoadContext& ctx);
};

class InputKeyBoard : public Component {
 public:
  PressType pressType = PressType::GetKeyDown;
  std::vector<KeyCodeEvent> keyBoardGetKey;

  void OnFrame() override;
};

}  // namespace kb
