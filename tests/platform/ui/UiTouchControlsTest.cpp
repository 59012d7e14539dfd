// The on-screen controls: the template's phone layout, every finger on its own (steer
// while pressing jump), the virtual pad they feed, and hiding them on a desktop.

#include <gtest/gtest.h>

#include "platform/input/InputDevices.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiRect.h"

namespace kb::test {
namespace {

// Queues synthetic touches and mouse clicks, steps the game, then reads the outcome from the
// virtual pad in InputDevices, from widget state and from screen rectangles. The tests on
// UiTouchControlsTest share this one-entity scene, loaded anew by SetUp; the last two build their
// own. Two steps follow a press or release because the widgets write to the virtual pad in one
// step and the next input update makes it readable.
constexpr const char* kScene = R"({"entities": [
  {"name": "Touch Controls", "template": "templates/touch_controls.json"}
]})";

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// The paths must match entity names in templates/touch_controls.json; renaming one there breaks
// the lookups here.
class UiTouchControlsTest : public UiTest {
 protected:
  void SetUp() override { Load(kScene); }
  Rect ScreenRectOf(const std::string& path) { return Get<UiRect>(path).ScreenRect(); }
  const InputDevices& devices() { return input().devices(); }
  static constexpr const char* kJump = "Touch Controls/Player Controls Right/Jump Button";
  static constexpr const char* kAttack = "Touch Controls/Player Controls Right/Attack Button";
  static constexpr const char* kThrow = "Touch Controls/Player Controls Right/Throw Button";
  static constexpr const char* kBase = "Touch Controls/Player Controls Left/Move Stick/Base";
  static constexpr const char* kPause = "Touch Controls/Pause Button";
};

// Checks regions and not exact positions. Each screen is split at half its size: on 1280x720 a
// button's centre must lie beyond x 640 and y 360. y grows downward, so a larger y is nearer the
// bottom.
TEST_F(UiTouchControlsTest, TheTemplateIsLaidOutForPhonesAndMonitors) {
  ui().SetTouchSeen(true);
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{720, 1280}, Vec2{960, 720}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    ui().SetScreenSizeOverride(screen);
    game.Step();
    const Vec2 half = screen / 2;
    const Vec2 stick = Centre(ScreenRectOf(kBase));
    EXPECT_TRUE(stick.x < half.x && stick.y > half.y) << "stick bottom-left";
    std::vector<Rect> buttons;
    for (const char* b : {kJump, kAttack, kThrow}) {
      const Rect r = ScreenRectOf(b);
      EXPECT_TRUE(Centre(r).x > half.x && Centre(r).y > half.y) << b << " bottom-right";
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= screen.x && r.y + r.h <= screen.y) << b << " on screen";
      for (const Rect& other : buttons) EXPECT_FALSE(r.Overlaps(other)) << b;
      buttons.push_back(r);
    }
    const Rect pause = ScreenRectOf(kPause);
    EXPECT_TRUE(Centre(pause).x > half.x && Centre(pause).y < half.y) << "pause top-right";
  }
}

TEST_F(UiTouchControlsTest, OneFingerSteersWhileAnotherHoldsJump) {
  const Vec2 stick = Centre(ScreenRectOf(kBase));
  const Vec2 jump = Centre(ScreenRectOf(kJump));
  Touch(InputEventType::TouchDown, 1, stick);  // the first touch shows the controls under it
  game.Step();
  // 200 pixels exceeds the stick's reach, so the vector is cut to length 1: x reads 1.0 and y
  // stays 0.
  Touch(InputEventType::TouchMove, 1, stick + Vec2{200, 0});  // pushed right, past the rim
  Touch(InputEventType::TouchDown, 2, jump);
  game.Step(2);  // the virtual pad changes take effect at the next input update
  EXPECT_NEAR(devices().VirtualStick().x, 1.0f, 1e-4f);
  EXPECT_NEAR(devices().VirtualStick().y, 0.0f, 1e-4f);
  EXPECT_EQ(devices().PadButton(GamepadButton::South), 1.0f) << "read like a real pad's south button";
  EXPECT_TRUE(Get<TouchButton>(kJump).IsHeld());

  Touch(InputEventType::TouchUp, 1, stick + Vec2{200, 0});
  game.Step(2);
  EXPECT_EQ(devices().VirtualStick(), Vec2{});
  EXPECT_EQ(devices().PadButton(GamepadButton::South), 1.0f) << "jump stays held by its own finger";
  const Rect base = ScreenRectOf(kBase);
  EXPECT_NEAR(Centre(base).x, stick.x, 0.01f) << "the floating base went back to rest";

  Touch(InputEventType::TouchUp, 2, jump);
  game.Step(2);
  EXPECT_EQ(devices().PadButton(GamepadButton::South), 0.0f);
  EXPECT_FALSE(Get<TouchButton>(kJump).IsHeld());
}

// The button has to keep account of its fingers: a plain pressed flag would be cleared when finger
// 1 lifts, and West would drop to 0 with finger 2 still down.
TEST_F(UiTouchControlsTest, TwoFingersOnOneButtonHoldItUntilBothLift) {
  ui().SetTouchSeen(true);
  game.Step();
  const Vec2 attack = Centre(ScreenRectOf(kAttack));
  Touch(InputEventType::TouchDown, 1, attack);
  Touch(InputEventType::TouchDown, 2, attack + Vec2{10, 10});
  game.Step(2);
  Touch(InputEventType::TouchUp, 1, attack);
  game.Step(2);
  EXPECT_EQ(devices().PadButton(GamepadButton::West), 1.0f);
  // Finger 2 lifts 10 pixels from where it landed on each axis; the id links the two events, not
  // the position.
  Touch(InputEventType::TouchUp, 2, attack);
  game.Step(2);
  EXPECT_EQ(devices().PadButton(GamepadButton::West), 0.0f);
}

// No touch is sent, so the controls begin hidden. The button's rectangle can be read even then,
// which gives the mouse the place of a control that isn't drawn.
TEST_F(UiTouchControlsTest, OnADesktopTheyStayHiddenUntilShownAndThenTheMouseWorksThem) {
  const Vec2 jump = Centre(ScreenRectOf(kJump));
  MouseMove(jump);
  MouseButton(true);
  game.Step(2);
  EXPECT_EQ(devices().PadButton(GamepadButton::South), 0.0f);
  EXPECT_FALSE(ui().PrimaryPointerConsumed()) << "a hidden control leaves the click to the world";
  for (const UiDrawCommand& c : ui().DrawList()) EXPECT_NE(c.entity, game->FindPath(kJump));
  // The button goes up before the controls appear, so the next press is a new one that begins on a
  // visible control.
  MouseButton(false);
  game.Step();

  Get<TouchControls>("Touch Controls").Show();
  game.Step();
  MouseButton(true);
  game.Step(2);
  EXPECT_EQ(devices().PadButton(GamepadButton::South), 1.0f);
  // Hiding them while held lets go: nothing stays pressed behind the player's back.
  Get<TouchControls>("Touch Controls").Hide();
  // The mouse is still down here, so the zero comes from hiding the controls and not from a
  // release.
  game.Step(2);
  EXPECT_EQ(devices().PadButton(GamepadButton::South), 0.0f);
  MouseButton(false);
  game.Step();
}

// Hide must leave these two buttons clickable. Both listeners add to one counter, so a click on
// each totals 2.
TEST_F(UiTouchControlsTest, HidingTheControlsKeepsThePauseAndStealthButtons) {
  Get<TouchControls>("Touch Controls").Hide();
  game->FindPath("Touch Controls/Player Controls Right/Stealth Button")->SetActive(true);
  game.Step();
  int clicks = 0;
  Get<Button>("Touch Controls/Player Controls Right/Stealth Button").OnClick().AddListener(this, [&] { ++clicks; });
  Get<Button>(kPause).OnClick().AddListener(this, [&] { ++clicks; });
  Click(Centre(ScreenRectOf("Touch Controls/Player Controls Right/Stealth Button")));
  Click(Centre(ScreenRectOf(kPause)));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTouchControlsTest, AControlSwitchedOffWhileHeldIsReleased) {
  ui().SetTouchSeen(true);
  game.Step();
  const Vec2 stick = Centre(ScreenRectOf(kBase));
  Touch(InputEventType::TouchDown, 1, stick);
  game.Step();
  // Screen y grows downward and stick y upward, so a move of -200 pixels reads as nearly +1.
  Touch(InputEventType::TouchMove, 1, stick + Vec2{0, -200});  // up on screen
  game.Step(2);
  EXPECT_GT(devices().VirtualStick().y, 0.9f) << "+y is up";
  // A pause screen hides the in-game controls while the finger is still down.
  game->FindPath("Touch Controls")->SetActive(false);
  // Deactivating the parent must reset the stick by itself, since no TouchUp has arrived yet.
  game.Step(2);
  EXPECT_EQ(devices().VirtualStick(), Vec2{});
  Touch(InputEventType::TouchUp, 1, stick);
  game.Step();
}

// The new scene has no touch button to report a release, so North must be let go as the old one is
// unloaded. The assert before the reload proves the hold was real; without it the final zero would
// mean nothing.
TEST_F(UiTouchControlsTest, LoadingAnotherSceneLetsGoOfHeldControls) {
  ui().SetTouchSeen(true);
  game.Step();
  Touch(InputEventType::TouchDown, 3, Centre(ScreenRectOf(kThrow)));
  game.Step(2);
  ASSERT_EQ(devices().PadButton(GamepadButton::North), 1.0f);
  // A restart reloads the level with the finger still down.
  game->LoadSceneFromText(R"({"entities": [{"name": "Empty"}]})", "Next");
  game.Step(2);
  EXPECT_EQ(devices().PadButton(GamepadButton::North), 0.0f);
}

// The override key names the child and its component, here the Button on Pause Button, and binds
// the level's handler without editing the template.
TEST_F(UiTest, TheLevelBindsThePauseButtonOfTheTemplate) {
  Load(R"({"entities": [
    {"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Touch Controls", "template": "templates/touch_controls.json", "overrides": {
      "Pause Button:Button": {"onClick": [{"entity": "Probe", "component": "UiProbe", "op": "Clicked"}]}}}
  ]})");
  const Rect pause = Get<UiRect>("Touch Controls/Pause Button").ScreenRect();
  Click({pause.x + pause.w / 2, pause.y + pause.h / 2});
  EXPECT_EQ(Get<UiProbe>("Probe").clicks, 1);
}

TEST(UiTouchContent, AnUnknownGamepadButtonIsReportedWithItsPlace) {
  TestGame game;
  game.LoadScene(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Dash", "components": [{"type": "UiRect"}, {"type": "TouchButton", "button": "turbo"}]}]}]})");
  // Stops here if the count is wrong, because the next line indexes the first problem.
  ASSERT_EQ(game->LastLoadProblems().size(), 1u);
  const LoadProblem& p = game->LastLoadProblems()[0];
  EXPECT_EQ(p.entity, "Canvas/Dash");
  EXPECT_EQ(p.component, "TouchButton");
  EXPECT_EQ(p.field, "button");
  EXPECT_NE(p.message.find("turbo"), std::string::npos) << p.message;
}

}  // namespace
}  // namespace kb::test
