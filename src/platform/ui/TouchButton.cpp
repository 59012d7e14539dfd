/*
 * Reads a gamepad button from scene data by name and registers the touch button's fields.
 */
#include "platform/ui/TouchButton.h"

#include "platform/core/Reflection.h"

namespace kb {

template <>
struct FieldCodec<GamepadButtonField> {
  static bool Load(GamepadButtonField& out, const nlohmann::json& v, LoadContext& ctx) {
    // A value that is no string and an unknown name both fall through to the error, which lists
    // the accepted names. `out` is then left as it was, South for a fresh field.
    if (v.is_string())
      if (auto b = ParseGamepadButton(v.get<std::string>())) {
        out.value = *b;
        return true;
      }
    std::string known;
    for (int i = 0; i < kGamepadButtonCount; ++i)
      known += (i ? ", " : "") + std::string(GamepadButtonName(static_cast<GamepadButton>(i)));
    ctx.Error("expected a gamepad button (" + known + "), found " + codec_detail::Describe(v));
    return false;
  }
};

KB_REFLECT(TouchButton) {
  t.Field("button", &TouchButton::button);
  t.Field("pressedColor", &TouchButton::pressedColor);
  t.Field("pressedScale", &TouchButton::pressedScale);
}

}  // namespace kb
