// Buttons under the pointer: the click goes to the topmost widget, a widget that is not
// interactable swallows it, listeners from code connect once, and a press on the UI
// never reaches the game world.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

// Two overlapping buttons on one canvas (Front is drawn after Back, so on top), a third
// on a canvas with a higher sorting order that comes first in the scene, and a panel
// background that catches pointers but has no widget.
constexpr const char* kScene = R"({"entities": [
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "Top", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [900, -500], "size": [200, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"entity": "Probe", "component": "UiProbe", "op": "Clicked"}]}]}
  ]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [100, -100], "size": [200, 100]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Front", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [150, -150], "size": [200, 100]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Under Top", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [900, -500], "size": [200, 100]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Panel", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [600, -100], "size": [200, 200]},
      {"type": "Image", "color": [0, 0, 0, 0.5]}]}
  ]}]})";

// Each test starts from a newly loaded scene on a 1280x720 screen, where canvas units and screen
// units are the same size. The scene's y runs up from the top-left anchor while pointer y runs
// down, so Back at [100, -100] covers x 100 to 300 and y 100 to 200 under the pointer.
class UiButtonTest : public UiTest {
 protected:
  void SetUp() override {
    Load(kScene);
    for (const char* name : {"Canvas/Back", "Canvas/Front", "Canvas/Under Top", "Overlay/Top"}) {
      Button& b = Get<Button>(name);
      // The lambda keeps the bare pointer, which stays valid because it points at a string
      // literal. The fixture's address is the listener key, so a test can remove listeners under
      // its own key without losing this record.
      b.OnClick().AddListener(this, [this, name] { clicked.push_back(name); });
    }
  }
  std::vector<std::string> clicked;
};

TEST_F(UiButtonTest, ClickGoesToTheTopmostWidgetOnly) {
  struct Case {
    const char* name;
    Vec2 at;
    std::vector<std::string> expected;
  };
  // Front covers x 150 to 350 and y 150 to 250, so (200, 180) lies inside both Front and Back. Top
  // and Under Top share one rectangle, x 900 to 1100 and y 500 to 600, so only the canvas order
  // can decide (1000, 550).
  const std::vector<Case> cases = {
      {"where only Back lies", {120, 120}, {"Canvas/Back"}},
      {"where Front overlaps Back", {200, 180}, {"Canvas/Front"}},
      {"a canvas sorted higher wins over scene order", {1000, 550}, {"Overlay/Top"}},
      {"a panel background takes nothing", {700, 200}, {}},
      {"empty screen", {640, 700}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicked.clear();
    Click(c.at);
    EXPECT_EQ(clicked, c.expected);
  }
  // The probe is not reset between cases, so 1 also means that the four other clicks did not reach
  // Top.
  EXPECT_EQ(Get<UiProbe>("Probe").clicks, 1);  // the hook from scene data ran with the click
}

TEST_F(UiButtonTest, APressIsAClickOnlyWhenItStartsAndEndsOnTheButton) {
  // Pressed on Back, dragged away and released elsewhere: no click.
  MouseMove({120, 120});
  MouseButton(true);
  game.Step();
  EXPECT_EQ(Get<Button>("Canvas/Back").State(), SelectableState::Pressed);
  MouseMove({640, 700});
  game.Step();
  EXPECT_EQ(Get<Button>("Canvas/Back").State(), SelectableState::Normal);
  MouseButton(false);
  game.Step();
  // Pressed on empty screen and released over Back: no click either.
  MouseButton(true);
  // The pointer still rests at (640, 700), and this frame fixes the press there. Without it the
  // press and the move onto Back would be handled in the same frame.
  game.Step();
  MouseMove({120, 120});
  MouseButton(false);
  game.Step();
  EXPECT_TRUE(clicked.empty());
}

TEST_F(UiButtonTest, AButtonThatIsNotInteractableIgnoresClicksAndLooksGreyed) {
  Button& front = Get<Button>("Canvas/Front");
  front.SetInteractable(false);
  Click({200, 180});
  EXPECT_TRUE(clicked.empty()) << "neither the greyed button nor the one behind it";
  EXPECT_EQ(front.State(), SelectableState::Disabled);
  bool drawnGrey = false;
  // Each command that belongs to Front overwrites the flag, so its last one decides.
  for (const UiDrawCommand& c : ui().DrawList())
    if (c.entity == &front.entity()) drawnGrey = c.color == front.disabledColor;
  EXPECT_TRUE(drawnGrey);
  front.Click();  // from code, too
  EXPECT_TRUE(clicked.empty());

  front.SetInteractable(true);
  Click({200, 180});
  EXPECT_EQ(clicked, std::vector<std::string>{"Canvas/Front"});
}

TEST_F(UiButtonTest, APressInProgressIsDroppedWhenTheButtonIsSwitchedOff) {
  MouseMove({120, 120});
  MouseButton(true);
  game.Step();
  Get<Button>("Canvas/Back").SetInteractable(false);
  // This frame lets the UI run with the button off. The pointer never leaves Back and the button
  // is usable again at the release, so only the dropped press keeps the click from firing.
  game.Step();
  Get<Button>("Canvas/Back").SetInteractable(true);
  MouseButton(false);
  game.Step();
  EXPECT_TRUE(clicked.empty());
}

TEST_F(UiButtonTest, RemovingThenAddingAListenerLeavesItConnectedOnce) {
  Button& back = Get<Button>("Canvas/Back");
  int toggles = 0;
  const int owner = 0;  // the key: the owner's address
  // The first pass removes a listener that was never added, which has to be harmless. Each later
  // pass takes away the one before it, so three entries leave one connection and the click adds 1,
  // not 3.
  for (int entry = 0; entry < 3; ++entry) {
    back.OnClick().RemoveListener(&owner);
    back.OnClick().AddListener(&owner, [&] { ++toggles; });
  }
  Click({120, 120});
  EXPECT_EQ(toggles, 1);
  back.OnClick().RemoveListener(&owner);
  Click({120, 120});
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(clicked.size(), 2u) << "other listeners keep theirs";
}

TEST_F(UiButtonTest, AListenerMayRemoveItselfWhileTheClickRuns) {
  Button& back = Get<Button>("Canvas/Back");
  int once = 0;
  const int owner = 0;
  // The listener changes the list that is being run. The removal is its last statement, so nothing
  // it captured is used after the entry is gone.
  back.OnClick().AddListener(&owner, [&] {
    ++once;
    back.OnClick().RemoveListener(&owner);
  });
  Click({120, 120});
  Click({120, 120});
  EXPECT_EQ(once, 1);
}

TEST_F(UiButtonTest, APressOnTheUiIsNotAPressInTheWorld) {
  struct Case {
    const char* name;
    Vec2 at;
    bool consumed;
  };
  const Case cases[] = {{"on a button", {120, 120}, true},
                        {"on a panel background", {700, 200}, true},
                        {"on the play view", {640, 700}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseMove(c.at);
    MouseButton(true);
    game.Step();
    // The first flag tells who owns the press, the second where the pointer is. A panel background
    // counts for both although it has no widget to click.
    EXPECT_EQ(ui().PrimaryPointerConsumed(), c.consumed);
    EXPECT_EQ(ui().PointerOverUi(), c.consumed);
    MouseButton(false);
    game.Step();
    EXPECT_EQ(ui().PrimaryPointerConsumed(), c.consumed) << "still the UI's on the frame it lifts";
    // The pointer has not moved, so the flag clears because the press is over and not because the
    // pointer left the UI.
    game.Step();
    EXPECT_FALSE(ui().PrimaryPointerConsumed());
  }
}

TEST_F(UiButtonTest, ClicksWorkWhileTheGameIsFrozen) {
  game->SetTimeScale(0.0f);
  Click({120, 120});
  EXPECT_EQ(clicked, std::vector<std::string>{"Canvas/Back"});
}

TEST_F(UiButtonTest, TheMouseOverAButtonHighlightsIt) {
  MouseMove({120, 120});
  game.Step();
  EXPECT_EQ(Get<Button>("Canvas/Back").State(), SelectableState::Highlighted);
  MouseMove({640, 700});
  game.Step();
  EXPECT_EQ(Get<Button>("Canvas/Back").State(), SelectableState::Normal);
}

TEST_F(UiButtonTest, AClickMayCloseOrRemoveItsOwnPanel) {
  Button& back = Get<Button>("Canvas/Back");
  back.OnClick().AddListener(&back, [&] {
    game->FindPath("Canvas")->SetActive(false);  // a screen that closes itself
    game->Remove(back.entity());
  });
  Click({120, 120});
  game.Step(2);
  // An inactive entity can still be found by its path, as the next lookup of Canvas shows, so null
  // here means that Back is gone and not just hidden.
  EXPECT_EQ(game->FindPath("Canvas/Back"), nullptr);
  EXPECT_EQ(clicked, std::vector<std::string>{"Canvas/Back"});
  game->FindPath("Canvas")->SetActive(true);
  Click({200, 180});
  EXPECT_EQ(clicked, (std::vector<std::string>{"Canvas/Back", "Canvas/Front"}));
}

}  // namespace
}  // namespace kb::test
