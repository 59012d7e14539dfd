// The player's input definition as the game embeds it, and its wrapper: the movement
// edge cases, one jump per press through disabling and enabling, failing construction,
// callback receivers, schemes, and play with on-screen controls and several pads.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/input/InputTestSupport.h"
#include "player/PlayerInput.h"

namespace kb {
namespace {

// Drives the player's input wrapper with keyboard, pad and on-screen events in a headless game,
// and checks both the definition behind it and what listeners hear. Tests of the definition
// compare its bindings, actions and schemes with tables held in the tests. Tests of play subscribe
// to actions, enable the Player map, send input, run a frame with Step and then look at the
// counters or values the callbacks left. The shared wrapper starts with both maps disabled, so a
// test that forgets to enable one hears nothing. JumpCounter and Receiver stand for the two ways
// of listening: keyed subscriptions to single actions, and an object that receives every phase of
// a map.
class PlayerInputTest : public ::testing::Test, public test::InputFixture {
 protected:
  void SetUp() override {
    wrapper = PlayerInput::Create(game.engine());
    // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use the
    // wrapper without checking it for null.
    ASSERT_TRUE(wrapper);
    Connect(0);
    // Runs one frame so that the connection of pad 0 is dealt with before a test sends its own
    // events.
    Step();
  }
  // A member of the derived class is destroyed before the base classes, so the wrapper goes before
  // the fixture's game and input.
  std::unique_ptr<PlayerInput> wrapper;
};

// Joins the groups with ";" between them and none at the end: "A" and "B" give "A;B". No groups
// give an empty string, which is what the composite rows below expect.
std::string Groups(const InputBinding& b) {
  std::string s;
  for (const auto& g : b.groups) s += (s.empty() ? "" : ";") + g;
  return s;
}

TEST_F(PlayerInputTest, PlayerMapHasItsTwentyBindingsInOrder) {
  struct Row {
    const char* action;
    const char* entry;  // composite name, or part name, or "" for a single binding
    const char* path;
    const char* scheme;
  };
  // The order matters, since row i is compared with binding i. A composite comes first and its
  // parts follow it directly: 1 + 8 for the keys, 1 + 4 for the D-pad, then 2 each for the three
  // buttons, 20 in all.
  const Row rows[] = {
      {"Move", "WASD", "2DVector", ""},
      {"Move", "up", "<Keyboard>/w", "Keyboard&Mouse"},
      {"Move", "up", "<Keyboard>/upArrow", "Keyboard&Mouse"},
      {"Move", "down", "<Keyboard>/s", "Keyboard&Mouse"},
      {"Move", "down", "<Keyboard>/downArrow", "Keyboard&Mouse"},
      {"Move", "left", "<Keyboard>/a", "Keyboard&Mouse"},
      {"Move", "left", "<Keyboard>/leftArrow", "Keyboard&Mouse"},
      {"Move", "right", "<Keyboard>/d", "Keyboard&Mouse"},
      {"Move", "right", "<Keyboard>/rightArrow", "Keyboard&Mouse"},
      {"Move", "GamePad", "2DVector", ""},
      {"Move", "up", "<Gamepad>/dpad/up", "Gamepad"},
      {"Move", "down", "<Gamepad>/dpad/down", "Gamepad"},
      {"Move", "left", "<Gamepad>/dpad/left", "Gamepad"},
      {"Move", "right", "<Gamepad>/dpad/right", "Gamepad"},
      {"Attack", "", "<Keyboard>/f", "Keyboard&Mouse"},
      {"Attack", "", "<Gamepad>/buttonWest", "Gamepad"},
      {"Jump", "", "<Keyboard>/space", "Keyboard&Mouse"},
      {"Jump", "", "<Gamepad>/buttonSouth", "Gamepad"},
      {"ThrowShuriken", "", "<Keyboard>/t", "Keyboard&Mouse"},
      {"ThrowShuriken", "", "<Gamepad>/buttonNorth", "Gamepad"},
  };
  const auto& bindings = wrapper->Player().Get().bindings();
  // Has to be fatal: the loop indexes rows by the number of bindings and would read past the table
  // if there were more of them.
  ASSERT_EQ(bindings.size(), std::size(rows));
  for (size_t i = 0; i < bindings.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const InputBinding& b = bindings[i];
    EXPECT_EQ(b.action, rows[i].action);
    EXPECT_EQ(b.name, rows[i].entry);
    EXPECT_EQ(b.path, rows[i].path);
    EXPECT_EQ(Groups(b), rows[i].scheme);
    EXPECT_EQ(b.isComposite, std::string(rows[i].path) == "2DVector");
    // The kind of a binding follows from two columns. "2DVector" as the path marks a composite,
    // any other path with an entry such as "up" is a part, and an empty entry, as for Attack, is a
    // single binding that is neither.
    EXPECT_EQ(b.isPartOfComposite, !b.isComposite && !std::string(rows[i].entry).empty());
    EXPECT_EQ(b.controls.empty(), b.isComposite);  // every path resolves
    EXPECT_TRUE(b.id.size() > 0);
  }
}

TEST_F(PlayerInputTest, ActionsHaveTheirKindsControlsAndChecks) {
  struct Row {
    // Points at the wrapper's own action, so the table can list actions of both maps and the
    // lookups further down can compare addresses.
    InputAction* action;
    InputActionType kind;
    InputControlType control;
    bool press;
    bool initialCheck;
  };
  auto P = wrapper->Player();
  auto U = wrapper->UI();
  const Row rows[] = {
      {&P.Move(), InputActionType::Value, InputControlType::Vector2, false, true},
      {&P.Attack(), InputActionType::PassThrough, InputControlType::Button, true, false},
      {&P.Jump(), InputActionType::PassThrough, InputControlType::Button, true, false},
      {&P.ThrowShuriken(), InputActionType::PassThrough, InputControlType::Button, true, false},
      {&U.Navigate(), InputActionType::PassThrough, InputControlType::Vector2, false, false},
      {&U.Submit(), InputActionType::Button, InputControlType::Button, false, false},
      {&U.Cancel(), InputActionType::Button, InputControlType::Button, false, false},
      {&U.Point(), InputActionType::PassThrough, InputControlType::Vector2, false, true},
      {&U.Click(), InputActionType::PassThrough, InputControlType::Button, false, true},
      {&U.ScrollWheel(), InputActionType::PassThrough, InputControlType::Vector2, false, false},
      {&U.MiddleClick(), InputActionType::PassThrough, InputControlType::Button, false, false},
      {&U.RightClick(), InputActionType::PassThrough, InputControlType::Button, false, false},
      {&U.TrackedDevicePosition(), InputActionType::PassThrough, InputControlType::Vector3, false, false},
      {&U.TrackedDeviceOrientation(), InputActionType::PassThrough, InputControlType::Quaternion, false, false},
  };
  // 4 Player actions and 10 UI actions; an action added to the definition needs a row here.
  ASSERT_EQ(wrapper->Actions().size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.action->name());
    EXPECT_EQ(r.action->type(), r.kind);
    EXPECT_EQ(r.action->expectedControlType(), r.control);
    // Checks whether the action has an interaction at all, not which one it is.
    EXPECT_EQ(!r.action->interactions().empty(), r.press);
    EXPECT_EQ(r.action->initialStateCheck(), r.initialCheck);
  }
  // UI: Navigate (composite of 8, dpad, composite of 4, composite of 8), Submit, Cancel,
  // Point x3, Click x4, and one each for the last five.
  EXPECT_EQ(U.Get().bindings().size(), 9u + 1u + 5u + 9u + 2u + 3u + 4u + 5u);
  // The sum above is 38: a composite counts as one binding besides its parts, so one of 8 gives 9
  // and one of 4 gives 5. The other 20 are the Player map's.
  EXPECT_EQ(wrapper->bindings().size(), 20u + 38u);
  InputAction* found = nullptr;
  InputBinding mask;
  // The path is the one field set in this mask, and found starts as null, so a search that matches
  // nothing fails the comparison below.
  mask.path = "*/{Cancel}";
  wrapper->FindBinding(mask, found);
  EXPECT_EQ(found, &U.Cancel());
  EXPECT_EQ(wrapper->FindAction("UI/Click"), &U.Click());
  EXPECT_FALSE(P.enabled());  // nothing is enabled by construction
  EXPECT_FALSE(U.enabled());
}

TEST_F(PlayerInputTest, SchemesAreLookedUpOnceByName) {
  struct Row {
    // A reference, not a copy, because the last check of the test compares addresses.
    const InputControlScheme& scheme;
    const char* name;
    std::vector<std::string> devices;
  };
  const Row rows[] = {
      {wrapper->KeyboardMouseScheme(), "Keyboard&Mouse", {"<Keyboard>", "<Mouse>"}},
      {wrapper->GamepadScheme(), "Gamepad", {"<Gamepad>"}},
      {wrapper->TouchScheme(), "Touch", {"<Touchscreen>"}},
      {wrapper->JoystickScheme(), "Joystick", {"<Joystick>"}},
      {wrapper->XRScheme(), "XR", {"<XRController>"}},
      {wrapper->AndroidGamepadScheme(), "AndroidGamepad", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.scheme.name, r.name);
    // The binding group is the text that bindings carry in their groups, such as "Gamepad", so it
    // has to agree with the scheme's name for the two to be matched.
    EXPECT_EQ(r.scheme.bindingGroup, r.name);
    std::vector<std::string> devices;
    for (const auto& d : r.scheme.deviceRequirements) {
      devices.push_back(d.devicePath);
      EXPECT_FALSE(d.isOptional);  // keyboard and mouse are both required
    }
    EXPECT_EQ(devices, r.devices);
  }
  // A second call must hand out the very object the first one did, not an equal copy.
  EXPECT_EQ(&wrapper->GamepadScheme(), &rows[1].scheme);
}

TEST_F(PlayerInputTest, MoveValuesOfKeysAndDpad) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    std::vector<GamepadButton> pad;
    Vec2 move;
  };
  // Opposite directions add up to zero on their axis, and a diagonal is scaled to length 1: W and
  // D give (1, 1), which becomes 1/√2, about 0.7071, on each axis. With A and D cancelled, W alone
  // is left as (0, 1).
  const Case cases[] = {
      {"W and D: normalised diagonal", {KeyCode::W, KeyCode::D}, {}, {0.70710677f, 0.70710677f}},
      {"A and D cancel", {KeyCode::A, KeyCode::D}, {}, {0, 0}},
      {"A and D with W", {KeyCode::A, KeyCode::D, KeyCode::W}, {}, {0, 1}},
      {"arrows like WASD", {KeyCode::LeftArrow, KeyCode::DownArrow}, {}, {-0.70710677f, -0.70710677f}},
      {"D-pad up", {}, {GamepadButton::DpadUp}, {0, 1}},
      {"D-pad left", {}, {GamepadButton::DpadLeft}, {-1, 0}},
      {"all four D-pad parts", {}, {GamepadButton::DpadUp, GamepadButton::DpadDown, GamepadButton::DpadLeft,
                                     GamepadButton::DpadRight}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game and wrapper for each case, because keys are pressed and not released here and
    // would otherwise still be down in the next case.
    test::InputFixture f;
    auto w = PlayerInput::Create(*f.input);
    // No case produces (9, 9), so this value left in place means that no callback ran, as opposed
    // to one that delivered zero.
    Vec2 stored{9, 9};
    w->Player().Move().performed.Add([&](const InputActionContext& ctx) { stored = ctx.ReadValue<Vec2>(); });
    w->Player().Move().canceled.Add([&](const InputActionContext&) { stored = {}; });
    w->Player().Enable();
    // The pad is connected after the map was enabled, so the D-pad cases also depend on enabled
    // actions picking up a device that arrives later.
    f.Connect(0);
    for (KeyCode k : c.keys) f.Key(k, true);
    for (GamepadButton b : c.pad) f.Pad(0, b, true);
    f.Step();
    EXPECT_FLOAT_EQ(w->Player().Move().ReadValueVec2().x, c.move.x);
    EXPECT_FLOAT_EQ(w->Player().Move().ReadValueVec2().y, c.move.y);
    if (c.move == Vec2{0, 0}) {
      EXPECT_EQ(w->Player().Move().phase(), InputActionPhase::Waiting);  // at rest: canceled or never started
      EXPECT_TRUE(stored == (Vec2{0, 0}) || stored == (Vec2{9, 9}));  // what a listener keeps is zero
    } else {
      // A listener that stores the value from performed must end up with the same vector as code
      // that polls the action.
      EXPECT_EQ(stored, w->Player().Move().ReadValueVec2());
    }
  }
}

TEST_F(PlayerInputTest, HeldDirectionIsReportedAtOnceWhenEnabled) {
  Key(KeyCode::A, true);
  // The key goes down and stays down while the map is disabled, so no new key event follows the
  // enabling. The value can come only from the initial state check that Move has and Jump lacks.
  Step(10);
  Vec2 moveInput;
  wrapper->Player().Enable();
  // Subscribing after Enable is still in time, as the held direction is delivered during the next
  // Step.
  wrapper->Player().Move().performed.Add([&](const InputActionContext& c) { moveInput = c.ReadValueVec2(); });
  Step();
  EXPECT_EQ(moveInput, (Vec2{-1, 0}));
}

TEST_F(PlayerInputTest, HeldJumpKeyGivesOnePerformed) {
  int jumps = 0;
  wrapper->Player().Jump().performed.Add([&](const InputActionContext&) { ++jumps; });
  wrapper->Player().Enable();
  Key(KeyCode::Space, true);
  // Sixty frames of holding must not repeat the press.
  Step(60);
  EXPECT_EQ(jumps, 1);
  Key(KeyCode::Space, false);
  Step(5);
  EXPECT_EQ(jumps, 1);  // nothing on release
  // The pad's button is a second binding of the same action, and its press counts as a new one
  // after the key has been let go.
  Pad(0, GamepadButton::South, true);
  Step();
  EXPECT_EQ(jumps, 2);
}

// Enables its map and subscribes when enabled; disables the map first, then removes
// exactly its subscriptions, when disabled: the way the player components use it.
class JumpCounter : public Component {
 public:
  std::unique_ptr<PlayerInput> playerInput;
  int jumps = 0;
  int attacks = 0;
  Vec2 moveInput;
  // The wrapper has to exist before OnEnable, which uses it without a check.
  void OnCreate() override { playerInput = PlayerInput::Create(engine()); }
  void OnEnable() override {
    playerInput->Player().Enable();
    // Passing this as the key is what lets OnDisable remove the component's own subscriptions and
    // no others.
    playerInput->Player().Jump().performed.Add([this](const InputActionContext&) { ++jumps; }, this);
    playerInput->Player().Attack().performed.Add([this](const InputActionContext&) { ++attacks; }, this);
    playerInput->Player().Move().performed.Add([this](const InputActionContext& c) { moveInput = c.ReadValueVec2(); }, this);
    playerInput->Player().Move().canceled.Add([this](const InputActionContext&) { moveInput = {}; }, this);
  }
  void OnDisable() override {
    // Must come before the removals. Disabling the map cancels a held Move, and the canceled
    // callback, still subscribed at this point, sets moveInput to zero. With the order reversed
    // the last direction would stay stored.
    playerInput->Player().Disable();
    playerInput->Player().Jump().performed.RemoveKey(this);
    playerInput->Player().Attack().performed.RemoveKey(this);
    playerInput->Player().Move().performed.RemoveKey(this);
    playerInput->Player().Move().canceled.RemoveKey(this);
  }
};

TEST_F(PlayerInputTest, DisablingAndEnablingLeavesOneNotificationPerPress) {
  JumpCounter& c = game->CreateEntity("Player").AddComponent<JumpCounter>();
  // If OnDisable left its subscriptions behind, the first enabling and these three would add up to
  // 4, and one press would count 4 jumps.
  for (int i = 0; i < 3; ++i) {
    c.SetEnabled(false);
    c.SetEnabled(true);
  }
  Key(KeyCode::Space, true);
  Key(KeyCode::F, true);
  Step();
  EXPECT_EQ(c.jumps, 1);
  EXPECT_EQ(c.attacks, 1);
  // Re-enabled while the keys are still held: no press without a new press.
  c.SetEnabled(false);
  // Jump and Attack have no initial state check, so a key that is already down does not count as a
  // press when the map comes back.
  c.SetEnabled(true);
  Step();
  EXPECT_EQ(c.jumps, 1);
  Key(KeyCode::Space, false);
  // A frame between release and press lets the action see the key up before it goes down again.
  Step();
  Key(KeyCode::Space, true);
  Step();
  EXPECT_EQ(c.jumps, 2);
}

TEST_F(PlayerInputTest, DisablingWhileADirectionIsHeldLeavesZero) {
  JumpCounter& c = game->CreateEntity("Player").AddComponent<JumpCounter>();
  Key(KeyCode::D, true);
  Step();
  EXPECT_EQ(c.moveInput, (Vec2{1, 0}));
  c.SetEnabled(false);
  // Read before any further Step: the cancellation happens inside the disabling itself.
  EXPECT_EQ(c.moveInput, (Vec2{0, 0}));
  Step();
  c.SetEnabled(true);
  Step();
  EXPECT_EQ(c.moveInput, (Vec2{1, 0}));  // held on enabling: reported at once
}

TEST_F(PlayerInputTest, ThreeWrappersAreIndependentCopies) {
  auto other = PlayerInput::Create(*input);
  int mine = 0, theirs = 0;
  wrapper->Player().Attack().performed.Add([&](const InputActionContext&) { ++mine; });
  other->Player().Attack().performed.Add([&](const InputActionContext&) { ++theirs; });
  wrapper->Player().Enable();
  other->Player().Enable();
  // Switching off the second copy must leave the first one enabled, although both listen to the
  // same input system.
  other->Player().Disable();
  Key(KeyCode::F, true);
  Step();
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(theirs, 0);
  EXPECT_NE(&wrapper->asset(), &other->asset());
  EXPECT_EQ(&wrapper->asset().definition(), &other->asset().definition());  // parsed once, shared
}

TEST_F(PlayerInputTest, DefinitionMissingAMapOrActionFailsConstruction) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* message;
  };
  // The indices follow the definition's order from zero: map 0 is Player and map 1 is UI, action 3
  // of Player is ThrowShuriken and action 9 of UI is TrackedDeviceOrientation. Reordering the
  // definition means changing them here too.
  const Case cases[] = {
      {"no UI map", [](nlohmann::json& d) { d["maps"].erase(1); }, "cannot find the action map \"UI\""},
      {"no Player map", [](nlohmann::json& d) { d["maps"][0]["name"] = "Hero"; }, "cannot find the action map \"Player\""},
      {"no ThrowShuriken", [](nlohmann::json& d) { d["maps"][0]["actions"].erase(3); },
       "cannot find action \"ThrowShuriken\" in the map \"Player\""},
      {"no TrackedDeviceOrientation", [](nlohmann::json& d) { d["maps"][1]["actions"].erase(9); },
       "cannot find action \"TrackedDeviceOrientation\" in the map \"UI\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, an error logged by an earlier case could satisfy the checks of a later one.
    game.log().Clear();
    // Parsed afresh for each case, since edit changes the document in place and the damage would
    // otherwise pile up.
    nlohmann::json doc = nlohmann::json::parse(PlayerInput::DefinitionText());
    c.edit(doc);
    // The last argument is the name that the error message must begin with.
    auto broken = PlayerInput::CreateFromText(*input, doc.dump(2), "mod/PlayerInput.json");
    EXPECT_EQ(broken, nullptr);
    EXPECT_TRUE(game.log().ContainsError(std::string("mod/PlayerInput.json: ") + c.message));
    EXPECT_TRUE(game.log().ContainsError("PlayerInput cannot be built; the player has no input"));
  }
  // A game started without its services has no input system to build on; creation then logs an
  // error and returns null.
  test::TestGame bare{test::TestGameOptions{.services = false}};
  EXPECT_EQ(PlayerInput::Create(bare.engine()), nullptr);
  EXPECT_TRUE(bare.log().ContainsError("the engine has no input service"));
}

struct Receiver : IPlayerActions {
  std::vector<std::string> heard;
  void Note(const char* what, const InputAction::CallbackContext& c) {
    // A context that is neither started nor performed is recorded as canceled.
    heard.push_back(std::string(what) + (c.started() ? ".started" : c.performed() ? ".performed" : ".canceled"));
  }
  void OnMove(const InputAction::CallbackContext& c) override { Note("move", c); }
  void OnAttack(const InputAction::CallbackContext& c) override { Note("attack", c); }
  void OnJump(const InputAction::CallbackContext& c) override { Note("jump", c); }
  void OnThrowShuriken(const InputAction::CallbackContext& c) override { Note("throw", c); }
};

TEST_F(PlayerInputTest, CallbackReceiversHearEveryPhaseOnce) {
  Receiver a, b;
  auto player = wrapper->Player();
  player.AddCallbacks(&a);
  // If the second registration counted, each phase would appear twice in the list below.
  player.AddCallbacks(&a);  // already there: ignored
  player.AddCallbacks(nullptr);
  player.Enable();
  Key(KeyCode::W, true);
  Key(KeyCode::T, true);
  Step();
  Key(KeyCode::W, false);
  Key(KeyCode::T, false);
  Step();
  EXPECT_EQ(a.heard, (std::vector<std::string>{"move.started", "move.performed", "throw.started", "throw.performed",
                                               "move.canceled", "throw.canceled"}));
  player.SetCallbacks(&b);  // drops a
  a.heard.clear();
  Key(KeyCode::Space, true);
  Step();
  EXPECT_TRUE(a.heard.empty());
  EXPECT_EQ(b.heard, (std::vector<std::string>{"jump.started", "jump.performed"}));
  // Removed while Space is still down, so the release that follows would add "jump.canceled" if b
  // were still listening; its list has to stay at 2 entries.
  player.RemoveCallbacks(&b);
  Key(KeyCode::Space, false);
  Step();
  EXPECT_EQ(b.heard.size(), 2u);
}

TEST_F(PlayerInputTest, OnScreenControlsPlayLikeAGamepad) {
  int jumps = 0, attacks = 0;
  wrapper->Player().Jump().performed.Add([&](const InputActionContext&) { ++jumps; });
  wrapper->Player().Attack().performed.Add([&](const InputActionContext&) { ++attacks; });
  wrapper->Player().Enable();
  VirtualPad& pad = input->virtualPad();
  // Finger 0 holds the stick to the right; finger 1 taps jump, then the mouse clicks attack.
  pad.SetStick(0, {0.9f, 0.1f});
  Step();
  // The stick acts as D-pad parts: 0.9 across presses right, 0.1 up is too little to press
  // anything, and the result is exactly (1, 0).
  EXPECT_EQ(wrapper->Player().Move().ReadValueVec2(), (Vec2{1, 0}));
  pad.Press(1, GamepadButton::South);
  Step();
  pad.ReleasePointer(1);
  // The mouse has a pointer id of its own, so its press is kept apart from those of the fingers,
  // even in the frame in which finger 1 lets go.
  pad.Press(kMousePointerId, GamepadButton::West);
  Step();
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(attacks, 1);
  EXPECT_EQ(wrapper->Player().Move().ReadValueVec2(), (Vec2{1, 0}));  // the steering finger never let go
  pad.SetStick(0, {0.7f, 0.7f});  // a diagonal presses two d-pad parts
  Step();
  EXPECT_FLOAT_EQ(wrapper->Player().Move().ReadValueVec2().y, 0.70710677f);
  pad.ReleasePointer(0);
  Step();
  EXPECT_EQ(wrapper->Player().Move().phase(), InputActionPhase::Waiting);
}

TEST_F(PlayerInputTest, TwoPadsDriveTheActionsAndAnUnpluggedOneLetsGo) {
  Connect(1);
  // A value no direction can give, so the checks below hold only if the callbacks really ran.
  Vec2 moveInput{5, 5};
  wrapper->Player().Move().performed.Add([&](const InputActionContext& c) { moveInput = c.ReadValueVec2(); });
  wrapper->Player().Move().canceled.Add([&](const InputActionContext&) { moveInput = {}; });
  wrapper->Player().Enable();
  Pad(1, GamepadButton::DpadRight, true);
  Step();
  EXPECT_EQ(moveInput, (Vec2{1, 0}));
  bool paused = false;
  // Stays false unless the handler runs and finds Move already back at rest, so one flag covers
  // both the notice and its order.
  input->gamepadDisconnected.Add([&](int) { paused = wrapper->Player().Move().phase() == InputActionPhase::Waiting; });
  Event(InputEventType::PadDisconnect, 1);
  Step();
  EXPECT_EQ(moveInput, (Vec2{0, 0}));
  EXPECT_TRUE(paused);  // the game hears of it after the actions let go
  // Pad 0, connected in SetUp, must go on working once pad 1 is gone.
  Pad(0, GamepadButton::DpadUp, true);
  Step();
  EXPECT_EQ(moveInput, (Vec2{0, 1}));
}

TEST_F(PlayerInputTest, DisposedWrapperReportsNothing) {
  Receiver r;
  wrapper->Player().AddCallbacks(&r);
  wrapper->Player().Enable();
  // Disposal comes after subscribing and enabling, so it has to undo both; the wrapper can still
  // be asked for its map afterwards and reports it as disabled.
  wrapper->Dispose();
  Key(KeyCode::Space, true);
  Step();
  EXPECT_TRUE(r.heard.empty());
  EXPECT_FALSE(wrapper->Player().enabled());
}

}  // namespace
}  // namespace kb
