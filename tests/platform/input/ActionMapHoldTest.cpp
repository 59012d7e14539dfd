// Holding action maps by name (a menu over the game takes Space and Enter for its own
// buttons): what is in progress is canceled, nothing is heard during the hold, and when
// it ends only new presses count; holds nest and reach copies made while they last.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InputTestSupport.h"

namespace kb {
namespace {

constexpr const char* kDefinition = R"({
  "name": "Hold Test",
  "maps": [
    { "name": "Play",
      "actions": [
        {"name": "Jump", "kind": "Button", "control": "Button"},
        {"name": "Walk", "kind": "Value", "control": "Axis"}
      ],
      "bindings": [
        {"action": "Jump", "path": "<Keyboard>/space"},
        {"action": "Walk", "path": "<Keyboard>/d"}
      ] },
    { "name": "Menu", "actions": [ {"name": "Press", "kind": "Button"} ],
      "bindings": [ {"action": "Press", "path": "<Keyboard>/space"} ] }
  ]
})";

class ActionMapHoldTest : public ::testing::Test, public test::InputFixture {
 protected:
  void SetUp() override {
    definition = input->LoadDefinition(kDefinition, "hold.json");
    ASSERT_TRUE(definition);
    asset = Watch(input->CreateAsset(definition));
  }
  std::shared_ptr<InputActionAsset> Watch(std::shared_ptr<InputActionAsset> a) {
    for (const auto& map : a->maps()) {
      map->Enable();
      for (const auto& action : map->actions()) {
        const std::string name = map->name() + "." + action->name();
        action->performed.Add([this, name](const InputActionContext&) { heard.push_back(name + " performed"); });
        action->canceled.Add([this, name](const InputActionContext&) { heard.push_back(name + " canceled"); });
      }
    }
    return a;
  }
  std::vector<std::string> Take() { return std::exchange(heard, {}); }
  void Tap(KeyCode key) {
    Key(key, true);
    Step();
    Key(key, false);
    Step();
  }

  std::shared_ptr<const InputActionDefinition> definition;
  std::shared_ptr<InputActionAsset> asset;
  std::vector<std::string> heard;
};

using Lines = std::vector<std::string>;

TEST_F(ActionMapHoldTest, AHoldCancelsWhatIsHeldAndHearsNothingOfItsMaps) {
  Key(KeyCode::D, true);
  Step();
  EXPECT_EQ(Take(), (Lines{"Play.Walk performed"}));
  input->HoldActionMaps("Play");
  EXPECT_EQ(Take(), (Lines{"Play.Walk canceled"}));
  EXPECT_TRUE(input->ActionMapsHeld("Play"));
  EXPECT_TRUE(asset->FindActionMap("Play")->enabled()) << "the owner's switch is untouched";
  Tap(KeyCode::Space);
  EXPECT_EQ(Take(), (Lines{"Menu.Press performed", "Menu.Press canceled"})) << "other maps still hear";
}

// The press that closes a menu is still down when the game gets its actions back: it
// must not jump then, nor when it is let go; the next press does.
TEST_F(ActionMapHoldTest, APressMadeDuringTheHoldDoesNothingWhenItEnds) {
  input->HoldActionMaps("Play");
  Key(KeyCode::Space, true);
  Step();
  Take();
  input->ReleaseActionMaps("Play");
  Step(3);
  Key(KeyCode::Space, false);
  Step();
  EXPECT_EQ(Take(), (Lines{"Menu.Press canceled"}));
  Tap(KeyCode::Space);
  EXPECT_EQ(Take(), (Lines{"Play.Jump performed", "Menu.Press performed", "Play.Jump canceled", "Menu.Press canceled"}));
}

TEST_F(ActionMapHoldTest, HoldsNestAndReachCopiesMadeWhileTheyLast) {
  input->HoldActionMaps("Play");
  input->HoldActionMaps("Play");
  auto late = Watch(input->CreateAsset(definition));
  EXPECT_TRUE(late->FindActionMap("Play")->held());
  input->ReleaseActionMaps("Play");
  Tap(KeyCode::Space);
  EXPECT_EQ(Take(), (Lines{"Menu.Press performed", "Menu.Press performed", "Menu.Press canceled", "Menu.Press canceled"}));
  input->ReleaseActionMaps("Play");
  input->ReleaseActionMaps("Play");  // one too many: ignored
  EXPECT_FALSE(input->ActionMapsHeld("Play"));
  Tap(KeyCode::Space);
  Lines got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "Play.Jump performed"), 2) << "both copies hear again";
}

}  // namespace
}  // namespace kb
