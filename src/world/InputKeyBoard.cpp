/*
 * Reads the key table from scene JSON and polls it once a frame. The list codec passes each
 * element to a helper that loads the key and the optional hook. A bad entry makes the whole load
 * return false, yet the entries after it are still read, so one pass can report several mistakes.
 * OnFrame then asks the input system about each key in the way pressType selects and invokes the
 * hooks of those that match.
 */
#include "world/InputKeyBoard.h"

#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/input/InputSystem.h"

namespace kb {

const std::vector<std::pair<const char*, PressType>>& EnumNames<PressType>::Get() {
  static const std::vector<std::pair<const char*, PressType>> names = {
      {"GetKey", PressType::GetKey}, {"GetKeyDown", PressType::GetKeyDown}, {"GetKeyUp", PressType::GetKeyUp}};
  return names;
}

namespace {

// The field path in ctx is lengthened for each nested codec and put back before returning: entered
// with "keys[2]", the key loads under "keys[2].keyCode". An entry without "function" is accepted
// and keeps its hook as it was.
bool LoadEntry(KeyCodeEvent& out, const nlohmann::json& v, LoadContext& ctx) {
  if (!v.is_object() || !v.contains("keyCode")) {
    ctx.Error("expected {\"keyCode\": key, \"function\": [calls]}");
    return false;
  }
  const std::string field = ctx.field;
  ctx.field = field + ".keyCode";
  bool ok = FieldCodec<KeyCode>::Load(out.keyCode, v["keyCode"], ctx);
  if (v.contains("function")) {
    ctx.field = field + ".function";
    // Load stands left of && so that the hook is still read, and its errors reported, when the key
    // has already failed.
    ok = FieldCodec<EventHook>::Load(out.function, v["function"], ctx) && ok;
  }
  ctx.field = field;
  return ok;
}

}  // namespace

bool FieldCodec<std::vector<KeyCodeEvent>>::Load(std::vector<KeyCodeEvent>& out, const nlohmann::json& v,
                                                 LoadContext& ctx) {
  if (!v.is_array()) {
    ctx.Error("expected a list of {\"keyCode\": key, \"function\": [calls]}");
    return false;
  }
  out.clear();
  out.resize(v.size());  // final places: the hooks' targets are filled in later
  const std::string field = ctx.field;
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    ctx.field = field + "[" + std::to_string(i) + "]";
    ok = LoadEntry(out[i], v[i], ctx) && ok;
  }
  ctx.field = field;
  return ok;
}

// The scene name keeps the leading underscore level designers know it by.
static void DescribeInputKeyBoard(TypeBuilder<InputKeyBoard>& t);
[[maybe_unused]] static const bool kInputKeyBoardRegistered =
    RegisterType<InputKeyBoard>("_InputKeyBoard", &DescribeInputKeyBoard);
static void DescribeInputKeyBoard(TypeBuilder<InputKeyBoard>& t) {
  t.Field("pressType", &InputKeyBoard::pressType);
  t.Field("keyBoardGetKey", &InputKeyBoard::keyBoardGetKey);
}

void InputKeyBoard::OnFrame() {
  const InputSystem* input = engine().input;
  if (!input) return;
  for (const KeyCodeEvent& entry : keyBoardGetKey) {
    bool fires = false;
    switch (pressType) {
      case PressType::GetKey: fires = input->GetKey(entry.keyCode); break;
      case PressType::GetKeyDown: fires = input->GetKeyDown(entry.keyCode); break;
      case PressType::GetKeyUp: fires = input->GetKeyUp(entry.keyCode); break;
    }
    if (fires) entry.function.Invoke();
  }
}

}  // namespace kb
