// Sliders and toggles: values kept in range by the widget, change events from scene
// data and from code, silent changes, and pointer input.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiRect.h"

namespace kb::test {
namespace {

// A slider 400 wide at (100, 100)-(500, 140) on screen with a fill, and a toggle with a
// check mark at (100, 300)-(160, 340).
constexpr const char* kScene = R"({"entities": [
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [100, -100], "size": [400, 40]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 25, "fillRect": "Canvas/Volume/Fill",
       "onValueChanged": [{"entity": "Probe", "component": "UiProbe", "op": "Changed"}]}], "children": [
      {"name": "Fill", "components": [{"type": "UiRect", "size": [0, 0]}, {"type": "Image"}]}
    ]},
    {"name": "Music", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [100, -300], "size": [60, 40]},
      {"type": "Image"},
      {"type": "Toggle", "isOn": true, "graphic": "Canvas/Music/Check",
       "onValueChanged": [{"entity": "Probe", "component": "UiProbe", "op": "Changed"}]}], "children": [
      {"name": "Check", "components": [{"type": "UiRect", "size": [20, 20]}, {"type": "Image"}]}
    ]}
  ]}]})";

// The probe hears the change events of both widgets, so changes() is their sum; each test on this
// fixture works only one widget, which keeps the count unambiguous.
class UiValueWidgetTest : public UiTest {
 protected:
  void SetUp() override { Load(kScene); }
  Slider& slider() { return Get<Slider>("Canvas/Volume"); }
  Toggle& toggle() { return Get<Toggle>("Canvas/Music"); }
  int changes() { return Get<UiProbe>("Probe").changes; }
};

// The scene asks for 25 in a range of 0 to 10, so loading stores 10, and the handler bound in
// scene data must not hear of the correction.
TEST_F(UiValueWidgetTest, SliderValuesFromSceneDataAreClampedSilently) {
  EXPECT_EQ(slider().value, 10.0f);
  EXPECT_EQ(changes(), 0);
}

// Uses a bare Slider with no scene, so only the value rules are covered. With bounds 10 and 0,
// setting 20 gives 10, the larger one. NaN fails every ordered comparison, so a plain clamp would
// let it through; here it must become the minimum.
TEST(UiSlider, SetValueClampsAndRounds) {
  struct Case {
    const char* name;
    float min, max;
    bool whole;
    float set;
    float expected;
  };
  const Case cases[] = {
      {"inside", 0, 100, false, 42.5f, 42.5f},
      {"below", 0, 100, false, -5, 0},
      {"above", 0, 100, false, 250, 100},
      {"whole numbers round", 0, 10, true, 3.6f, 4},
      {"whole numbers stay inside a fractional range", 0.5f, 9.5f, true, 9.4f, 9},
      {"a reversed range is read in order", 10, 0, false, 20, 10},
      {"an empty range holds its one value", 5, 5, false, 7, 5},
      {"not a number goes to the minimum", 0, 100, false, std::nanf(""), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slider s;
    s.minValue = c.min;
    s.maxValue = c.max;
    s.wholeNumbers = c.whole;
    s.value = c.min;
    s.SetValue(c.set);
    EXPECT_EQ(s.value, c.expected);
    // In the range 5 to 5, dividing by the width would be 0/0; the normalized value must still be
    // finite.
    EXPECT_TRUE(std::isfinite(s.NormalizedValue()));
  }
}

// Follows one value through the setters: 4 is heard, 99 is heard as 10, 2 is stored silently, and
// a maximum of 1 then cuts 2 to 1 and is heard. The code listener and the scene handler must both
// get these three events.
TEST_F(UiValueWidgetTest, SliderChangesNotifyOnlyWhenTheValueChanges) {
  std::vector<float> heard;
  slider().OnValueChanged().AddListener(this, [&](float v) { heard.push_back(v); });
  slider().SetValue(4);
  slider().SetValue(4);                 // unchanged: silent
  slider().SetValue(99);                // clamped to 10
  slider().SetValueWithoutNotify(2);    // silent by request
  slider().SetMaxValue(1);              // the range shrinks under the value: clamped, notified
  EXPECT_EQ(heard, (std::vector<float>{4, 10, 1}));
  EXPECT_EQ(changes(), 3);
  EXPECT_EQ(slider().value, 1.0f);
}

TEST_F(UiValueWidgetTest, SliderFollowsThePointerAndShowsItsFill) {
  // x 200 is 100 pixels into a track 400 wide, so the value is 0.25 of the range 0 to 10.
  MouseMove({200, 120});  // a quarter along the track
  MouseButton(true);
  game.Step();
  EXPECT_NEAR(slider().value, 2.5f, 1e-4f);
  // The drag goes on outside the slider's rectangle because the button is still down.
  MouseMove({9000, 120});  // dragged far past the end
  game.Step();
  EXPECT_EQ(slider().value, 10.0f);
  MouseButton(false);
  game.Step();
  // With the button up the pointer no longer drives the value, so 5 holds. That is half the range,
  // so the fill runs from x 100 for half of the 400 pixel track.
  slider().SetValue(5);
  game.Step();
  const Rect fill = Get<UiRect>("Canvas/Volume/Fill").ScreenRect();
  EXPECT_NEAR(fill.x, 100, 0.01f);
  EXPECT_NEAR(fill.w, 200, 0.01f);
  // A value written straight into the field is brought back into range at the next frame.
  slider().value = -3;
  game.Step();
  EXPECT_EQ(slider().value, 0.0f);
}

// The toggle starts on and the click lands in its middle. State, check mark and listeners must
// change together on each click, so off and then on is heard as {false, true}.
TEST_F(UiValueWidgetTest, ToggleClicksFlipAndNotifyWithTheNewState) {
  std::vector<bool> heard;
  toggle().OnValueChanged().AddListener(this, [&](bool on) { heard.push_back(on); });
  Click({130, 320});
  EXPECT_FALSE(toggle().isOn);
  EXPECT_FALSE(game->FindPath("Canvas/Music/Check")->activeSelf());
  Click({130, 320});
  EXPECT_TRUE(toggle().isOn);
  EXPECT_TRUE(game->FindPath("Canvas/Music/Check")->activeSelf());
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(changes(), 2);
}

// Only the event is held back by SetIsOnWithoutNotify: the state is stored and the check mark
// hidden. The toggle is then really off, so the last SetIsOn(true) counts as a change and gives
// the single event.
TEST_F(UiValueWidgetTest, ToggleSetFromCodeNotifiesOnlyOnARealChange) {
  std::vector<bool> heard;
  toggle().OnValueChanged().AddListener(this, [&](bool on) { heard.push_back(on); });
  toggle().SetIsOn(true);                // already on: nothing
  toggle().SetIsOnWithoutNotify(false);  // showing a stored setting: nothing
  EXPECT_FALSE(toggle().isOn);
  EXPECT_FALSE(game->FindPath("Canvas/Music/Check")->activeSelf());
  toggle().SetIsOn(true);                // a change from code is a change
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_EQ(changes(), 1);
}

// The same click flips an interactable toggle, so the kept state comes from the flag alone.
TEST_F(UiValueWidgetTest, ToggleThatIsNotInteractableKeepsItsState) {
  toggle().SetInteractable(false);
  Click({130, 320});
  EXPECT_TRUE(toggle().isOn);
  EXPECT_EQ(changes(), 0);
}

// No click or setter runs here, so loading itself has to hide the check mark, and the draw list
// must leave it out too.
TEST_F(UiTest, AToggleOffInSceneDataStartsWithItsCheckMarkHidden) {
  Load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Vfx", "components": [{"type": "UiRect"}, {"type": "Image"},
       {"type": "Toggle", "isOn": false, "graphic": "Canvas/Vfx/Check"}], "children": [
      {"name": "Check", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]}]})");
  EXPECT_FALSE(game->FindPath("Canvas/Vfx/Check")->activeSelf());
  for (const UiDrawCommand& c : ui().DrawList()) EXPECT_NE(c.entity, game->FindPath("Canvas/Vfx/Check"));
}

}  // namespace
}  // namespace kb::test
