// The katana and the shuriken answer every way of playing: the keyboard, a gamepad and
// the on-screen buttons of a touch screen.

#include <gtest/gtest.h>

#include "platform/ui/UiRect.h"
#include "player/CombatFixture.h"
#include "progression/PlayerInventory.h"

namespace kb {
namespace {

using test::CombatFixture;

// Runs two actions on three devices and expects the same result whichever device is used. Press
// turns a device and an action into input and steps the game; the one parameterized test then
// reads the attack flag, the animator state or the shuriken count. The touch controls are loaded
// in all six cases, so the keyboard and the pad are tried with them present.
enum class Device { Keyboard, Gamepad, Touch };
enum class Action { Attack, Throw };

struct DeviceCase {
  const char* name;
  Device device;
  Action action;
};

class CombatInputTest : public ::testing::TestWithParam<DeviceCase> {};

// The level's phone controls, shown whatever the machine.
const char* kTouchControls = R"({"name": "Phone", "components": [{"type": "Canvas"}], "children": [
  {"name": "Touch Controls", "template": "templates/touch_controls.json",
   "overrides": {"TouchControls": {"visibility": "Always"}}}]})";

// Presses and releases with steps in between, so the game sees both. The touch path steps twice
// because the on-screen button feeds the virtual pad, which changes at the next input update. Pad
// index 0 must match the pad the test connects.
void Press(CombatFixture& f, Device device, Action action) {
  InputSystem& input = *f.game->input;
  switch (device) {
    case Device::Keyboard: f.Tap(action == Action::Attack ? KeyCode::F : KeyCode::T); break;
    case Device::Gamepad: {
      const GamepadButton b = action == Action::Attack ? GamepadButton::West : GamepadButton::North;
      input.QueueEvent(InputEvent::PadButtonChange(0, b, true));
      f.Step();
      input.QueueEvent(InputEvent::PadButtonChange(0, b, false));
      f.Step();
      break;
    }
    case Device::Touch: {
      const char* button = action == Action::Attack ? "Phone/Touch Controls/Player Controls Right/Attack Button"
                                                    : "Phone/Touch Controls/Player Controls Right/Throw Button";
      const Rect r = f.game->FindPath(button)->GetComponent<UiRect>()->ScreenRect();
      // Touch positions are fractions of the window, so pixels are divided by the 1280x720 size
      // the test sets: x 640 becomes 0.5.
      const float x = (r.x + r.w / 2) / 1280.0f, y = (r.y + r.h / 2) / 720.0f;
      input.QueueEvent(InputEvent::Of(InputEventType::TouchDown, 1, x, y));
      f.Step(2);
      input.QueueEvent(InputEvent::Of(InputEventType::TouchUp, 1, x, y));
      f.Step(2);
      break;
    }
  }
}

TEST_P(CombatInputTest, APressSwingsOrThrows) {
  CombatFixture f(kTouchControls);
  f.game->input->QueueEvent(InputEvent::Of(InputEventType::PadConnect, 0));
  f.game->input->QueueEvent(InputEvent::Of(InputEventType::WindowSize, 0, 1280, 720));
  f.Step(2);
  PlayerInventory& inventory = *f.throwing->playerInventory;
  // Two are given and one is thrown, so 1 must be left at the end.
  inventory.AddShurikens(2);
  Press(f, GetParam().device, GetParam().action);
  f.Step(2);
  if (GetParam().action == Action::Attack) {
    EXPECT_TRUE(f.attacking->isAttacking);
    EXPECT_EQ(f.animator->CurrentStateName(), "Attack1");
  } else {
    EXPECT_EQ(f.animator->CurrentStateName(), "Throw");
    // The shurikens are counted after another 0.4 seconds, once the throw has had time to spend
    // one.
    f.game.StepSeconds(0.4f);
    EXPECT_EQ(inventory.surikenCurrentQty, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, CombatInputTest,
                         ::testing::Values(DeviceCase{"KeyboardAttack", Device::Keyboard, Action::Attack},
                                           DeviceCase{"KeyboardThrow", Device::Keyboard, Action::Throw},
                                           DeviceCase{"GamepadAttack", Device::Gamepad, Action::Attack},
                                           DeviceCase{"GamepadThrow", Device::Gamepad, Action::Throw},
                                           DeviceCase{"TouchAttack", Device::Touch, Action::Attack},
                                           DeviceCase{"TouchThrow", Device::Touch, Action::Throw}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kb
