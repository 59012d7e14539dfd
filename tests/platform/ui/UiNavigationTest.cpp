// Menus without a pointer: arrows, WASD, the d-pad and the left stick move a visible
// focus between usable widgets; Enter, Space and gamepad south press it; Escape and
// gamepad east cancel the panel in front. All of it while the game is frozen.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

// Play, Settings and Quit in a column; Shop to the right of Settings. The settings
// panel (modal, closed) holds a switch, a slider and a back button. The in-game canvas
// has navigation off.
constexpr const char* kScene = R"({"entities": [
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Menu", "components": [{"type": "Canvas"},
     {"type": "UiPanel", "modal": false, "defaultFocus": "Menu/Play"}], "children": [
    {"name": "Quit", "components": [{"type": "UiRect", "position": [0, -120], "size": [200, 60]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Play", "components": [{"type": "UiRect", "position": [0, 120], "size": [200, 60]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Settings", "components": [{"type": "UiRect", "position": [0, 0], "size": [200, 60]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Shop", "components": [{"type": "UiRect", "position": [300, 10], "size": [200, 60]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Settings Panel", "active": false, "components": [{"type": "UiRect", "size": [600, 500]}, {"type": "Image"},
       {"type": "UiPanel", "defaultFocus": "Menu/Settings Panel/Music",
        "onCancel": [{"entity": "Probe", "component": "UiProbe", "op": "Cancelled"}]}], "children": [
      {"name": "Music", "components": [{"type": "UiRect", "position": [0, 120], "size": [100, 50]}, {"type": "Image"}, {"type": "Toggle"}]},
      {"name": "Volume", "components": [{"type": "UiRect", "position": [0, 0], "size": [300, 40]}, {"type": "Image"},
         {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5, "wholeNumbers": true}]},
      {"name": "Back", "components": [{"type": "UiRect", "position": [0, -150], "size": [200, 60]}, {"type": "Image"}, {"type": "Button"}]}
    ]}
  ]},
  {"name": "HUD", "components": [{"type": "Canvas", "navigation": false}], "children": [
    {"name": "Pause", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [80, 80]},
       {"type": "Image"}, {"type": "Button"}]}
  ]}]})";

class UiNavigationTest : public UiTest {
 protected:
  void SetUp() override {
    Load(kScene);
    game->SetTimeScale(0.0f);  // every screen of a level freezes the game
    for (const char* name : {"Menu/Play", "Menu/Settings", "Menu/Quit", "Menu/Shop", "Menu/Settings Panel/Back", "HUD/Pause"})
      Get<Button>(name).OnClick().AddListener(this, [this, name] { pressed.push_back(name); });
    // The settings button opens its panel, the back button closes it.
    Get<Button>("Menu/Settings").OnClick().AddListener(this, [this] { game->FindPath("Menu/Settings Panel")->SetActive(true); });
    Get<Button>("Menu/Settings Panel/Back").OnClick().AddListener(this, [this] { game->FindPath("Menu/Settings Panel")->SetActive(false); });
  }
  std::vector<std::string> pressed;
};

TEST_F(UiNavigationTest, KeysMoveAVisibleFocusAndPressIt) {
  EXPECT_FALSE(ui().FocusVisible()) << "no frame until the player uses a key";
  Key(KeyCode::DownArrow);
  EXPECT_TRUE(ui().FocusVisible());
  EXPECT_EQ(FocusedName(), "Play") << "the first press shows where the focus starts";
  EXPECT_EQ(Get<Button>("Menu/Play").State(), SelectableState::Selected);
  struct Step {
    KeyCode key;
    const char* focused;
  };
  const Step steps[] = {{KeyCode::DownArrow, "Settings"}, {KeyCode::RightArrow, "Shop"}, {KeyCode::LeftArrow, "Settings"},
                        {KeyCode::S, "Quit"},             {KeyCode::S, "Quit"},         {KeyCode::W, "Settings"},
                        {KeyCode::UpArrow, "Play"},       {KeyCode::D, "Shop"},          {KeyCode::A, "Settings"}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(FocusedName(), s.focused) << "after " << KeyCodeName(s.key);
  }
  bool framed = false;
  for (const UiDrawCommand& c : ui().DrawList())
    framed = framed || (c.kind == UiDrawKind::Outline && c.entity == game->FindPath("Menu/Settings"));
  EXPECT_TRUE(framed) << "the focus frame is drawn around the focused button";
  Key(KeyCode::Enter);
  EXPECT_EQ(pressed, std::vector<std::string>{"Menu/Settings"});
}

TEST_F(UiNavigationTest, AModalPanelKeepsTheFocusAndGivesItBackWhenItCloses) {
  Key(KeyCode::DownArrow);
  Key(KeyCode::DownArrow);
  Key(KeyCode::Space);  // opens the settings panel
  EXPECT_EQ(FocusedName(), "Music") << "the panel's first widget";
  Key(KeyCode::DownArrow);
  EXPECT_EQ(FocusedName(), "Volume");
  Key(KeyCode::RightArrow);  // a focused slider takes left and right for its value
  Key(KeyCode::RightArrow);
  EXPECT_EQ(Get<Slider>("Menu/Settings Panel/Volume").value, 7.0f);
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(Get<Slider>("Menu/Settings Panel/Volume").value, 6.0f);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(FocusedName(), "Back");
  Key(KeyCode::DownArrow);
  EXPECT_EQ(FocusedName(), "Back") << "nothing outside the panel";
  Key(KeyCode::Escape);
  EXPECT_EQ(Get<UiProbe>("Probe").cancels, 1);
  Key(KeyCode::Enter);  // back: the panel closes
  EXPECT_EQ(FocusedName(), "Settings") << "the focus returns to the button that opened it";
  Key(KeyCode::Escape);
  EXPECT_EQ(Get<UiProbe>("Probe").cancels, 1) << "the menu behind has no cancel hook";
}

TEST_F(UiNavigationTest, AGamepadMovesAndPressesTheFocus) {
  ConnectPad();
  PadButton(GamepadButton::DpadDown);
  EXPECT_EQ(FocusedName(), "Play");
  PadButton(GamepadButton::DpadDown);
  EXPECT_EQ(FocusedName(), "Settings");
  // The left stick, pushed past half way (+y is up).
  Queue(InputEvent::PadAxisChange(0, GamepadAxis::LeftY, -0.9f));
  game.Step();
  Queue(InputEvent::PadAxisChange(0, GamepadAxis::LeftY, 0.0f));
  game.Step();
  EXPECT_EQ(FocusedName(), "Quit");
  Queue(InputEvent::PadAxisChange(0, GamepadAxis::LeftY, 0.3f));  // a lean is not a push
  game.Step();
  EXPECT_EQ(FocusedName(), "Quit");
  PadButton(GamepadButton::South);
  EXPECT_EQ(pressed, std::vector<std::string>{"Menu/Quit"});
  PadButton(GamepadButton::DpadUp);
  PadButton(GamepadButton::South);  // opens settings
  PadButton(GamepadButton::East);
  EXPECT_EQ(Get<UiProbe>("Probe").cancels, 1);
}

TEST_F(UiNavigationTest, AHeldDirectionRepeatsInRealTime) {
  Key(KeyCode::DownArrow);  // shows the focus on Play
  Queue(InputEvent::Key(KeyCode::DownArrow, true));
  game.Step();
  EXPECT_EQ(FocusedName(), "Settings");
  game.StepSeconds(0.3f);
  EXPECT_EQ(FocusedName(), "Settings") << "no repeat before the delay";
  game.StepSeconds(0.2f);
  EXPECT_EQ(FocusedName(), "Quit") << "repeats although game time stands still";
}

TEST_F(UiNavigationTest, FocusSkipsWidgetsThatCannotBeUsed) {
  Get<Button>("Menu/Settings").SetInteractable(false);
  Key(KeyCode::DownArrow);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(FocusedName(), "Quit");
  // The in-game canvas has navigation off: with the menu gone nothing takes the focus,
  // and Enter presses nothing (its keys belong to the player).
  game->FindPath("Menu")->SetActive(false);
  game.Step();
  EXPECT_FALSE(ui().NavigationActive());
  Key(KeyCode::Enter);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(ui().Focused(), nullptr);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(UiNavigationTest, MovingTheMouseHidesTheFocusFrame) {
  Key(KeyCode::DownArrow);
  EXPECT_TRUE(ui().FocusVisible());
  MouseMove({10, 10});
  game.Step();
  EXPECT_FALSE(ui().FocusVisible());
}

// A level's in-game canvas has navigation off, but its pause screen (a modal panel on the
// same canvas) is a menu while it is open.
TEST_F(UiTest, APauseScreenOnTheInGameCanvasIsNavigable) {
  Load(R"({"entities": [
    {"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "HUD", "components": [{"type": "Canvas", "navigation": false}], "children": [
      {"name": "Pause", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [80, 80]},
         {"type": "Image"}, {"type": "Button"}]},
      {"name": "Pause Screen", "active": false, "components": [{"type": "UiRect", "size": [500, 400]}, {"type": "Image"},
         {"type": "UiPanel", "defaultFocus": "HUD/Pause Screen/Resume"}], "children": [
        {"name": "Restart", "components": [{"type": "UiRect", "position": [0, 80], "size": [200, 60]}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Resume", "components": [{"type": "UiRect", "position": [0, 0], "size": [200, 60]}, {"type": "Image"},
           {"type": "Button", "onClick": [{"entity": "Probe", "component": "UiProbe", "op": "Clicked"}]}]}
      ]}
    ]}]})");
  EXPECT_FALSE(ui().NavigationActive()) << "in play the keys are the player's";
  game->FindPath("HUD/Pause Screen")->SetActive(true);
  game->SetTimeScale(0.0f);
  game.Step();
  EXPECT_TRUE(ui().NavigationActive());
  EXPECT_EQ(FocusedName(), "Resume");
  Key(KeyCode::UpArrow);  // shows the focus
  Key(KeyCode::UpArrow);
  EXPECT_EQ(FocusedName(), "Restart");
  Key(KeyCode::DownArrow);
  Key(KeyCode::Enter);
  EXPECT_EQ(Get<UiProbe>("Probe").clicks, 1);
}

// A wide slider right below a button, off to one side, and a small switch further down
// that lines up with the button's centre: Down goes to the row right below.
TEST_F(UiTest, DownGoesToTheRowRightBelowNotTheNearestCentre) {
  Load(R"({"entities": [
    {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [{"type": "UiRect", "position": [-140, 130], "size": [250, 70]}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Volume", "components": [{"type": "UiRect", "position": [60, 35], "size": [340, 32]}, {"type": "Image"}, {"type": "Slider"}]},
      {"name": "Music", "components": [{"type": "UiRect", "position": [-40, -45], "size": [100, 50]}, {"type": "Image"}, {"type": "Toggle"}]}
    ]}]})");
  Key(KeyCode::DownArrow);
  ASSERT_EQ(FocusedName(), "Play");
  Key(KeyCode::DownArrow);
  EXPECT_EQ(FocusedName(), "Volume");
  Key(KeyCode::DownArrow);
  EXPECT_EQ(FocusedName(), "Music");
  Key(KeyCode::UpArrow);
  EXPECT_EQ(FocusedName(), "Volume");
}

}  // namespace
}  // namespace kb::test
