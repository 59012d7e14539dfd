// Actions of every kind through their phases, composites, several live copies of one
// definition, binding masks, listeners that change things mid-notification, and bad
// definitions reported with file, line and field.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"

namespace kb {
namespace {

// Order matters in this text: the lookup test counts bindings from the top, with a composite
// taking one place for itself and one for each part, and finds the "Pad" scheme at index 1. A
// group may be given as a list or as a single string, as the leftStick binding does.
constexpr const char* kDefinition = R"({
  "name": "Test",
  "maps": [
    { "name": "Play", "id": "map-play",
      "actions": [
        {"name": "Steer", "id": "act-steer", "kind": "Value", "control": "Vector2"},
        {"name": "Fire", "kind": "Button", "control": "Button"},
        {"name": "Strike", "kind": "PassThrough", "control": "Button", "interactions": ["Press"]},
        {"name": "Aim", "kind": "PassThrough", "control": "Vector2"},
        {"name": "Throttle", "kind": "Value", "control": "Axis", "initialStateCheck": false}
      ],
      "bindings": [
        {"action": "Steer", "composite": "2DVector", "name": "Keys", "parts": [
          {"part": "up", "path": "<Keyboard>/w", "groups": ["Keys"]},
          {"part": "down", "path": "<Keyboard>/s", "groups": ["Keys"]},
          {"part": "left", "path": "<Keyboard>/a", "groups": ["Keys"]},
          {"part": "right", "path": "<Keyboard>/d", "groups": ["Keys"]}]},
        {"action": "Steer", "path": "<Gamepad>/leftStick", "groups": "Pad"},
        {"action": "Fire", "path": "<Keyboard>/enter", "groups": ["Keys"]},
        {"action": "Strike", "path": "<Keyboard>/f", "groups": ["Keys"]},
        {"action": "Strike", "path": "<Gamepad>/buttonWest", "groups": ["Pad"]},
        {"action": "Aim", "path": "<Mouse>/position", "groups": ["Keys"]},
        {"action": "Throttle", "path": "<Gamepad>/rightTrigger", "groups": ["Pad"]}
      ] },
    { "name": "Menu", "actions": [ {"name": "Back", "kind": "Button"} ],
      "bindings": [ {"action": "Back", "path": "*/{Cancel}"} ] }
  ],
  "controlSchemes": [ {"name": "Keys", "devices": [{"device": "<Keyboard>"}]}, {"name": "Pad", "devices": [{"device": "<Gamepad>"}]} ]
})";

// Writes every notification of the actions it watches as "Action.phase(x,y)".
struct Journal {
  // One list shared by all watched actions, so a comparison also checks the order of notifications
  // between different actions.
  std::vector<std::string> lines;
  // The listeners keep a pointer to this journal, so it must stay at the same address for as long
  // as a watched action can notify. The phase pointers refer to string literals, which live for
  // the whole program.
  void Watch(InputAction& a) {
    auto note = [this](const char* phase) {
      return [this, phase](const InputActionContext& c) {
        char buf[96];
        // Controls of one value show up as (value, 0), so a pressed button is written (1,0). %g
        // keeps six significant digits, which is why a diagonal reads 0.707107 in the expected
        // lines.
        std::snprintf(buf, sizeof buf, "%s.%s(%g,%g)", c.action().name().c_str(), phase, c.ReadValueVec2().x,
                      c.ReadValueVec2().y);
        lines.push_back(buf);
      };
    };
    a.started.Add(note("started"));
    a.performed.Add(note("performed"));
    a.canceled.Add(note("canceled"));
  }
  // Hands over the lines and leaves the list empty, so each expectation covers only what was heard
  // since the last Take.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

class InputActionTest : public ::testing::Test, public test::InputFixture {
 protected:
  // A failed ASSERT here keeps gtest from running the test body, so tests can use asset and play
  // without checking them. Only the actions of "Play" are journaled, and no map is enabled yet:
  // each test picks the moment itself, because what is already held at that moment matters.
  void SetUp() override {
    definition = input->LoadDefinition(kDefinition, "test.json");
    ASSERT_TRUE(definition);
    asset = input->CreateAsset(definition);
    play = asset->FindActionMap("Play");
    for (const auto& a : play->actions()) journal.Watch(*a);
  }
  // The name must exist: FindAction gives null for an unknown one, and the result is dereferenced
  // unchecked.
  InputAction& Action(const char* name) { return *asset->FindAction(name); }

  std::shared_ptr<const InputActionDefinition> definition;
  std::shared_ptr<InputActionAsset> asset;
  // Points into asset, which must stay alive while this is used.
  InputActionMap* play = nullptr;
  Journal journal;
};

// A Value action performs on change, not per frame. D with W gives (1,1) scaled to length 1, hence
// 0.707107 each. The two releases in one frame are handled one by one: letting go of D leaves
// (0,1), which is performed, and then W brings the value to rest, which cancels.
TEST_F(InputActionTest, ValueStartsPerformsOnEveryChangeAndCancelsAtRest) {
  play->Enable();
  Key(KeyCode::D, true);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Steer.started(1,0)", "Steer.performed(1,0)"}));
  Step(3);
  EXPECT_TRUE(journal.Take().empty());  // held: no repeats
  Key(KeyCode::W, true);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Steer.performed(0.707107,0.707107)"}));
  Key(KeyCode::D, false);
  Key(KeyCode::W, false);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Steer.performed(0,1)", "Steer.canceled(0,0)"}));
  EXPECT_EQ(Action("Steer").ReadValueVec2(), (Vec2{0, 0}));
}

TEST_F(InputActionTest, ButtonPassesThePressPointAndCancelsOnRelease) {
  play->Enable();
  Key(KeyCode::Enter, true);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Fire.started(1,0)", "Fire.performed(1,0)"}));
  EXPECT_TRUE(Action("Fire").IsPressed());
  EXPECT_TRUE(Action("Fire").WasPerformedThisFrame());
  Step();
  EXPECT_FALSE(Action("Fire").WasPerformedThisFrame());
  Key(KeyCode::Enter, false);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Fire.canceled(0,0)"}));
}

// The first press is heard once in five frames of holding. The pad's press while F is down starts
// and performs again, and letting go of F cancels although the pad button is still down, which is
// why the phase stays Performed after a cancel.
TEST_F(InputActionTest, PressInteractionFiresOncePerPressOfEachButton) {
  Connect(0);
  play->Enable();
  Key(KeyCode::F, true);
  Step(5);
  Pad(0, GamepadButton::West, true);  // a second button while the first is held
  Step();
  Key(KeyCode::F, false);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Strike.started(1,0)", "Strike.performed(1,0)", "Strike.started(1,0)",
                                   "Strike.performed(1,0)", "Strike.canceled(0,0)"}));
  EXPECT_EQ(Action("Strike").phase(), InputActionPhase::Performed);  // the pad still holds it
}

TEST_F(InputActionTest, QuickTapWithinOneFrameIsNotLost) {
  play->Enable();
  Key(KeyCode::F, true);
  Key(KeyCode::F, false);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Strike.started(1,0)", "Strike.performed(1,0)", "Strike.canceled(0,0)"}));
}

TEST_F(InputActionTest, PassThroughReportsEveryChangeAndTheStickDeadZoneApplies) {
  Connect(0);
  play->Enable();
  Event(InputEventType::MouseMove, 0, 10, 20);
  Event(InputEventType::MouseMove, 0, 11, 20);
  Axis(0, GamepadAxis::LeftX, 0.1f);  // inside the dead zone: Steer stays at rest
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Aim.performed(10,20)", "Aim.performed(11,20)"}));
  Axis(0, GamepadAxis::LeftX, -1.0f);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Steer.started(-1,0)", "Steer.performed(-1,0)"}));
}

TEST_F(InputActionTest, InitialStateCheckReportsWhatIsHeldWhenEnabled) {
  Connect(0);
  Key(KeyCode::A, true);
  Key(KeyCode::F, true);
  Axis(0, GamepadAxis::RightTrigger, 1.0f);
  Step();
  // Enabled only after a Step has taken in the presses, so they count as already held and not as
  // new input.
  play->Enable();
  EXPECT_TRUE(journal.Take().empty());  // not inside Enable: listeners added after it hear it too
  Step();
  // Steer checks its initial state; Strike and Throttle wait for a change.
  EXPECT_EQ(journal.Take(), (Lines{"Steer.started(-1,0)", "Steer.performed(-1,0)"}));
  // Strike never started, so this release brings no canceled line. The key has to go up first for
  // the next press to be a change that Strike can hear.
  Key(KeyCode::F, false);
  Step();
  Key(KeyCode::F, true);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Strike.started(1,0)", "Strike.performed(1,0)"}));
}

TEST_F(InputActionTest, DisablingCancelsWhatIsInProgressBeforeReturning) {
  play->Enable();
  Key(KeyCode::S, true);
  Key(KeyCode::F, true);
  Step();
  journal.Take();
  // The cancels are checked with no Step between: callers can rely on every action in progress
  // having been ended when Disable returns. They come in the order the actions are defined, and
  // the values read zero although the keys are still down.
  play->Disable();
  EXPECT_EQ(journal.Take(), (Lines{"Steer.canceled(0,0)", "Strike.canceled(0,0)"}));
  EXPECT_FALSE(Action("Steer").enabled());
  EXPECT_EQ(Action("Steer").ReadValueVec2(), (Vec2{0, 0}));
  Key(KeyCode::S, false);
  Key(KeyCode::F, false);
  Step();
  EXPECT_TRUE(journal.Take().empty());
}

// Both copies read the same keyboard but keep their own enabled state and phases. The second is
// enabled while F is held, and Strike does not report what was held before, so its journal has no
// canceled line for the release that the first copy hears.
TEST_F(InputActionTest, LiveCopiesOfOneDefinitionAreIndependent) {
  auto second = input->CreateAsset(definition);
  Journal other;
  other.Watch(*second->FindAction("Play/Strike"));
  play->Enable();
  Key(KeyCode::F, true);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Strike.started(1,0)", "Strike.performed(1,0)"}));
  EXPECT_TRUE(other.Take().empty());  // its map is not enabled
  second->Enable();
  Key(KeyCode::F, false);
  Step();
  Key(KeyCode::F, true);
  Step();
  EXPECT_EQ(other.Take(), (Lines{"Strike.started(1,0)", "Strike.performed(1,0)"}));
  EXPECT_EQ(journal.Take(), (Lines{"Strike.canceled(0,0)", "Strike.started(1,0)", "Strike.performed(1,0)"}));
}

TEST_F(InputActionTest, BindingMaskKeepsOneSchemesBindings) {
  Connect(0);
  InputBinding mask;
  mask.groups = {"Pad"};
  asset->SetBindingMask(mask);
  play->Enable();
  Key(KeyCode::D, true);
  Key(KeyCode::F, true);
  Step();
  EXPECT_TRUE(journal.Take().empty());
  Pad(0, GamepadButton::West, true);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Strike.started(1,0)", "Strike.performed(1,0)"}));
  // Changing the mask ends what is in progress at once, although the pad button is still down. On
  // the next Step the held D is reported, because Steer checks its initial state, while the held F
  // stays silent, because Strike does not.
  asset->SetBindingMask(std::nullopt);  // every binding again; the held keys count from now on
  EXPECT_EQ(journal.Take(), (Lines{"Strike.canceled(0,0)"}));
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Steer.started(1,0)", "Steer.performed(1,0)"}));
}

TEST_F(InputActionTest, DeviceListKeepsOnlyThoseDevices) {
  Connect(0);
  // Filters by the device behind a binding and not by its group: the keyboard's F and the mouse
  // position go unheard, while the pad's binding of the same action still works.
  asset->SetDevices(std::vector<InputDeviceKind>{InputDeviceKind::Gamepad});
  play->Enable();
  Key(KeyCode::F, true);
  Event(InputEventType::MouseMove, 0, 5, 5);
  Step();
  EXPECT_TRUE(journal.Take().empty());
  Pad(0, GamepadButton::West, true);
  Step();
  EXPECT_EQ(journal.Take(), (Lines{"Strike.started(1,0)", "Strike.performed(1,0)"}));
}

// An action is found by its name, by its id with or without braces, or by "Map/Action". The map
// part is binding: Back exists, but in "Menu", so "Play/Back" gives null. Passing true adds an
// error to the log, and the result is still null.
TEST_F(InputActionTest, LookupsByNameIdAndMapPath) {
  EXPECT_EQ(asset->FindAction("act-steer"), &Action("Steer"));
  EXPECT_EQ(asset->FindAction("{act-steer}"), &Action("Steer"));
  EXPECT_EQ(asset->FindAction("Menu/Back")->actionMap().name(), "Menu");
  EXPECT_EQ(asset->FindActionMap("map-play"), play);
  EXPECT_EQ(asset->FindAction("Play/Back"), nullptr);
  EXPECT_EQ(asset->FindAction("Nothing", true), nullptr);
  EXPECT_TRUE(game.log().ContainsError("test.json: cannot find the action \"Nothing\""));
  InputAction* found = nullptr;
  InputBinding mask;
  mask.path = "<Gamepad>/buttonWest";
  EXPECT_EQ(asset->FindBinding(mask, found), 8);  // head, 4 parts, stick, enter, f, west
  EXPECT_EQ(found, &Action("Strike"));
  EXPECT_EQ(asset->FindControlSchemeIndex("Pad"), 1);
  EXPECT_EQ(asset->Actions().size(), 6u);
  EXPECT_TRUE(asset->Contains(Action("Fire")));
  // Contains goes by the object and not by the name: a new copy has a Fire of its own, so this one
  // does not belong to it.
  EXPECT_FALSE(input->CreateAsset(definition)->Contains(Action("Fire")));
}

TEST_F(InputActionTest, UsageBindingsReachEveryDevice) {
  Connect(0);
  InputActionMap& menu = *asset->FindActionMap("Menu");
  menu.Enable();
  int backs = 0;
  asset->FindAction("Back")->performed.Add([&](const InputActionContext&) { ++backs; });
  Key(KeyCode::Escape, true);
  Step();
  Key(KeyCode::Escape, false);
  Pad(0, GamepadButton::East, true);
  Step();
  EXPECT_EQ(backs, 2);
}

TEST_F(InputActionTest, ListenersMayDisableOrDisposeDuringANotification) {
  play->Enable();
  // Added after the journal's own listener from SetUp, so "started" is already written when this
  // one disables the map.
  Action("Steer").started.Add([&](const InputActionContext&) { play->Disable(); });
  Key(KeyCode::D, true);
  Key(KeyCode::F, true);
  Step();
  // Disabled inside "started": no performed, no Strike, and canceled for the Steer start.
  EXPECT_EQ(journal.Take(), (Lines{"Steer.started(1,0)", "Steer.canceled(0,0)"}));

  // The pointer is the set's only owner, and the listener holds it by reference, so the reset
  // drops the set while its own action is still notifying. F is still down from above and must be
  // released first, since Strike only hears a new press.
  auto doomed = input->CreateAsset(definition);
  doomed->Enable();
  doomed->FindAction("Strike")->performed.Add([&](const InputActionContext&) { doomed.reset(); });
  Key(KeyCode::F, false);
  Step();
  Key(KeyCode::F, true);
  Step();  // the last owner let go inside its own notification: no crash
  EXPECT_EQ(doomed, nullptr);
}

// Unlike Disable, Dispose sends no canceled line even though Steer is in progress, so listeners
// must not count on one. The set still has its owner here, so play can be read afterwards, and
// trying to enable it logs an error and changes nothing.
TEST_F(InputActionTest, DisposedSetStaysReadableButCannotBeEnabled) {
  play->Enable();
  Key(KeyCode::D, true);
  Step();
  journal.Take();
  asset->Dispose();
  EXPECT_TRUE(journal.Take().empty());  // no notifications from a dispose
  EXPECT_FALSE(play->enabled());
  play->Enable();
  EXPECT_FALSE(play->enabled());
  EXPECT_TRUE(game.log().ContainsError("cannot be enabled: its input set was disposed of"));
}

TEST(InputDefinitionTest, ProblemsNameFileLineAndField) {
  struct Case {
    const char* what;
    std::string json;
    // Whether a definition comes back in spite of the error. Broken structure (bad JSON, missing
    // or repeated map names, an unknown kind) gives null, while a bad binding or an unknown field
    // is reported and the rest stays usable.
    bool usable;
    const char* message;
  };
  const Case cases[] = {
      {"bad JSON", "{\n\"maps\": [\n}", false, "bad.json:3: not valid JSON"},
      {"no maps", "{\"name\": \"x\"}", false, "bad.json:1: field \"maps\": missing"},
      {"map without a name", "{\"maps\": [\n {\"actions\": []}]}", false, "bad.json:2: map 1: field \"name\": missing"},
      {"two maps of one name", "{\"maps\": [{\"name\": \"A\", \"actions\": []},\n {\"name\": \"A\", \"actions\": []}]}",
       false, "bad.json:2: map \"A\": field \"name\": a second map of this name"},
      {"unknown kind", "{\"maps\": [{\"name\": \"A\", \"actions\": [\n {\"name\": \"Go\",\n \"kind\": \"Vale\"}]}]}", false,
       "bad.json:3: map \"A\", action \"Go\": field \"kind\": unknown kind 'Vale'"},
      {"unknown control path",
       "{\"maps\": [{\"name\": \"A\", \"actions\": [{\"name\": \"Go\", \"kind\": \"Button\"}],\n \"bindings\": [\n "
       "{\"action\": \"Go\",\n \"path\": \"<Keyboard>/jumpp\"}]}]}",
       true, "bad.json:4: map \"A\", binding 1: field \"path\": unknown control 'jumpp' on <Keyboard>"},
      {"binding of an unknown action",
       "{\"maps\": [{\"name\": \"A\", \"actions\": [], \"bindings\": [{\"action\": \"Go\", \"path\": \"<Keyboard>/w\"}]}]}",
       true, "field \"action\": no action named \"Go\" in this map"},
      {"misspelt field",
       "{\"maps\": [{\"name\": \"A\", \"actions\": [{\"name\": \"Go\", \"kind\": \"Value\",\n \"intialStateCheck\": true}]}]}",
       true, "bad.json:2: map \"A\", action \"Go\": field \"intialStateCheck\": unknown field"},
      {"bad composite part",
       "{\"maps\": [{\"name\": \"A\", \"actions\": [{\"name\": \"Go\", \"kind\": \"Value\"}], \"bindings\": [{\"action\": "
       "\"Go\", \"composite\": \"2DVector\", \"parts\": [\n{\"part\": \"upp\", \"path\": \"<Keyboard>/w\"}]}]}]}",
       true, "bad.json:2: map \"A\", binding 1, part 1: field \"part\": unknown part 'upp'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors;
    const auto def = ParseInputActionDefinition(c.json, "bad.json", errors);
    EXPECT_EQ(def != nullptr, c.usable);
    // Has to stop the test here, since the next line reads errors[0].
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  }
}

TEST(InputDefinitionTest, ControlPathsOfEveryDevice) {
  const char* good[] = {"<Keyboard>/upArrow", "<Gamepad>/dpad", "<Gamepad>/dpad/left", "<Gamepad>/leftStick/up",
                        "<Gamepad>/rightStick", "<Gamepad>/leftTrigger", "<Mouse>/scroll", "<Mouse>/middleButton",
                        "<Touchscreen>/touch*/position", "<Touchscreen>/touch*/press", "<Pen>/tip",
                        "<Joystick>/stick/down", "<XRController>/deviceRotation", "*/{Submit}"};
  for (const char* path : good) {
    std::vector<ControlRef> controls;
    std::string error;
    EXPECT_TRUE(ResolveControlPath(path, controls, error)) << path << ": " << error;
    EXPECT_FALSE(controls.empty()) << path;
  }
  // One mistake each: no device, no control after the slash, an unknown device, a direction the
  // dpad lacks, a control the mouse does not have under that name, a plain control after "*" where
  // a usage in braces belongs, and an unknown usage.
  const char* bad[] = {"w", "<Keyboard>/", "<Keybored>/w", "<Gamepad>/dpad/middle", "<Mouse>/wheel", "*/w", "*/{Jump}"};
  for (const char* path : bad) {
    std::vector<ControlRef> controls;
    std::string error;
    EXPECT_FALSE(ResolveControlPath(path, controls, error)) << path;
    // A failed lookup must leave the list empty as well as giving a reason, so a caller never ends
    // up with half a path's controls.
    EXPECT_TRUE(controls.empty()) << path;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace kb
