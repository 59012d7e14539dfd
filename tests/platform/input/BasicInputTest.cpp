// Keys, named axes and buttons, pointers and gamepads as game code reads them directly.

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "platform/core/Reflection.h"
#include "platform/input/KeyCodeField.h"

namespace kb {
namespace {

// Joins the gtest fixture to the input helpers, which give every test its own input and game.
// Events sent between two Step calls belong to one frame, and the reads after Step see that frame,
// so where Step stands among the sends is part of what a test checks.
class BasicInputTest : public ::testing::Test, public test::InputFixture {};

// A component with keys in scene data, like a key-to-hook table.
class KeyTable : public Component {
 public:
  // Keeps this default when the scene names an unknown key: the load test below expects None after
  // "hyperkey".
  KeyCode keyCode = KeyCode::None;
  std::vector<KeyCode> more;
};

// Scene files reach the component by these strings, so renaming the type or a field here also
// means changing the JSON in the load test.
KB_REFLECT(KeyTable) {
  t.Field("keyCode", &KeyTable::keyCode);
  t.Field("more", &KeyTable::more);
}

// GetKey is a level and stays true while the key is down. GetKeyDown and GetKeyUp are edges that
// last one frame, which is why each edge is read again after a further Step to see it gone.
TEST_F(BasicInputTest, KeyIsHeldBetweenItsDownAndUpFrames) {
  Key(KeyCode::E, true);
  Step();
  EXPECT_TRUE(input->GetKey(KeyCode::E));
  EXPECT_TRUE(input->GetKeyDown(KeyCode::E));
  EXPECT_FALSE(input->GetKeyUp(KeyCode::E));
  Step();
  EXPECT_TRUE(input->GetKey(KeyCode::E));
  EXPECT_FALSE(input->GetKeyDown(KeyCode::E));
  Key(KeyCode::E, false);
  Step();
  EXPECT_FALSE(input->GetKey(KeyCode::E));
  EXPECT_TRUE(input->GetKeyUp(KeyCode::E));
  Step();
  EXPECT_FALSE(input->GetKeyUp(KeyCode::E));
}

// Both edges must survive although the key ends the frame released. Comparing only the final state
// of two frames would see up and up, and lose the tap.
TEST_F(BasicInputTest, TapWithinOneFrameStillWentDownAndUp) {
  Key(KeyCode::E, true);
  Key(KeyCode::E, false);
  Step();
  EXPECT_TRUE(input->GetKeyDown(KeyCode::E));
  EXPECT_TRUE(input->GetKeyUp(KeyCode::E));
  EXPECT_FALSE(input->GetKey(KeyCode::E));
}

TEST_F(BasicInputTest, RepeatedKeyDownIsNotASecondPress) {
  Key(KeyCode::E, true);
  Step();
  Key(KeyCode::E, true);  // a key repeat that slipped through
  Step();
  EXPECT_FALSE(input->GetKeyDown(KeyCode::E));
  EXPECT_TRUE(input->GetKey(KeyCode::E));
}

// Every key from index 1 on must come back from its own name, so two keys sharing a name would
// fail here. Index 0 is left out of the round trip. The lines after the loop check spellings
// written by hand, such as "1" for Digit1, and that an unknown name gives an empty result.
TEST_F(BasicInputTest, KeyNamesReadBothWays) {
  for (int i = 1; i < kKeyCodeCount; ++i) {
    const auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(ParseKeyCode(KeyCodeName(key)), key) << KeyCodeName(key);
  }
  EXPECT_EQ(ParseKeyCode("E"), KeyCode::E);
  EXPECT_EQ(ParseKeyCode("UpArrow"), KeyCode::UpArrow);
  EXPECT_EQ(ParseKeyCode("1"), KeyCode::Digit1);
  EXPECT_FALSE(ParseKeyCode("hyper"));
}

// A misspelt key does not fail the load: the Typo entity still gets its component, and the mistake
// is kept as a single load problem naming the field. The lower-case "upArrow" and "space" show
// that the first letter's case does not matter.
TEST_F(BasicInputTest, KeysInSceneDataReadByName) {
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Sign", "components": [{"type": "KeyTable", "keyCode": "E", "more": ["upArrow", "space", "7"]}]},
    {"name": "Typo", "components": [{"type": "KeyTable", "keyCode": "hyperkey"}]}
  ]})"));
  const KeyTable* sign = game.Find("Sign")->GetComponent<KeyTable>();
  EXPECT_EQ(sign->keyCode, KeyCode::E);
  EXPECT_EQ(sign->more, (std::vector<KeyCode>{KeyCode::UpArrow, KeyCode::Space, KeyCode::Digit7}));
  EXPECT_EQ(game.Find("Typo")->GetComponent<KeyTable>()->keyCode, KeyCode::None);
  ASSERT_EQ(game->LastLoadProblems().size(), 1u);
  EXPECT_NE(game->LastLoadProblems()[0].Text().find("expected a key name"), std::string::npos);
  EXPECT_EQ(game->LastLoadProblems()[0].field, "keyCode");
}

TEST_F(BasicInputTest, AxesFromKeysAndSticks) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    Vec2 stick;
    float horizontal, vertical;
  };
  // The stick at (0.15, -0.1) has length about 0.18, under the inner limit of 0.2, so both axes
  // read 0. In the last case -0.6 rescales to (0.6 - 0.2) / 0.725, about -0.55. A sum with the key
  // would give about 0.45, so the expected 1 shows that the stronger source wins instead of the
  // two being added.
  const Case cases[] = {
      {"nothing", {}, {}, 0, 0},
      {"d", {KeyCode::D}, {}, 1, 0},
      {"left arrow and s", {KeyCode::LeftArrow, KeyCode::S}, {}, -1, -1},
      {"a and d cancel", {KeyCode::A, KeyCode::D}, {}, 0, 0},
      {"w", {KeyCode::W}, {}, 0, 1},
      {"stick inside the dead zone", {}, {0.15f, -0.1f}, 0, 0},
      {"stick pushed fully", {}, {0.0f, -1.0f}, 0, -1},
      {"a key beats a half-pushed stick", {KeyCode::D}, {-0.6f, 0.0f}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture for each case, apart from the test's own, so that keys and sticks set for
    // one row cannot leak into the next.
    test::InputFixture f;
    f.Connect(0);
    for (KeyCode k : c.keys) f.Key(k, true);
    f.Axis(0, GamepadAxis::LeftX, c.stick.x);
    f.Axis(0, GamepadAxis::LeftY, c.stick.y);
    f.Step();
    EXPECT_FLOAT_EQ(f.input->GetAxisRaw("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(f.input->GetAxisRaw("Vertical"), c.vertical);
  }
}

// The smoothed value needs several frames to reach what GetAxisRaw gives at once: under 0.1 after
// the first frame, 1 after thirty more.
TEST_F(BasicInputTest, SmoothedAxisRampsUpAndSnapsOnReversal) {
  Key(KeyCode::W, true);
  Step();
  const float first = input->GetAxis("Vertical");
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 0.1f);
  EXPECT_FLOAT_EQ(input->GetAxisRaw("Vertical"), 1.0f);
  Step(30);
  EXPECT_FLOAT_EQ(input->GetAxis("Vertical"), 1.0f);
  // Both changes fall in one frame, so the raw axis goes from 1 to -1 with no frame at rest
  // between them. That direct reversal is what makes the smoothed value snap.
  Key(KeyCode::W, false);
  Key(KeyCode::S, true);
  Step();
  EXPECT_LT(input->GetAxis("Vertical"), 0.0f);  // through zero at once, not a slow fall
}

// The button is held while at least one of its sources is. It goes down with the first source and
// up with the last, so pressing the pad during the key's hold, or letting go of the key during the
// pad's, makes no edge.
TEST_F(BasicInputTest, JumpButtonFromSpaceOrPadGoesDownOnce) {
  Connect(0);
  Key(KeyCode::Space, true);
  Step();
  EXPECT_TRUE(input->GetButtonDown("Jump"));
  Pad(0, GamepadButton::South, true);  // held already by the key: no second press
  Step();
  EXPECT_FALSE(input->GetButtonDown("Jump"));
  Key(KeyCode::Space, false);
  Step();
  EXPECT_TRUE(input->GetButton("Jump"));
  EXPECT_FALSE(input->GetButtonUp("Jump"));
  Pad(0, GamepadButton::South, false);
  Step();
  EXPECT_TRUE(input->GetButtonUp("Jump"));
  EXPECT_FALSE(input->GetButton("Jump"));
}

// "Horizonal" is misspelt on purpose. Game code reads axes every frame, so three rounds of reads
// must leave one log line per unknown name, and the line lists the names that do exist.
TEST_F(BasicInputTest, UnknownAxisOrButtonReadsZeroAndIsReportedOnce) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(input->GetAxisRaw("Horizonal"), 0.0f);
    EXPECT_FALSE(input->GetButtonDown("Fire"));
  }
  EXPECT_EQ(game.log().Count("there is no input axis named \"Horizonal\" (Horizontal, Vertical)"), 1);
  EXPECT_EQ(game.log().Count("there is no input button named \"Fire\" (Jump)"), 1);
}

TEST_F(BasicInputTest, MouseButtonAndPosition) {
  Event(InputEventType::MouseMove, 0, 320, 200);
  Event(InputEventType::MouseButtonDown, 0);
  Step();
  EXPECT_TRUE(input->GetMouseButtonDown(0));
  EXPECT_TRUE(input->GetMouseButton(0));
  EXPECT_FALSE(input->GetMouseButton(1));
  EXPECT_EQ(input->PointerPosition(), (Vec2{320, 200}));
  Event(InputEventType::MouseMove, 0, 330, 210);
  Event(InputEventType::MouseButtonUp, 0);
  Step();
  EXPECT_TRUE(input->GetMouseButtonUp(0));
  EXPECT_FALSE(input->GetMouseButton(0));
  EXPECT_EQ(input->PointerPosition(), (Vec2{330, 210}));
  EXPECT_FALSE(input->GetMouseButtonDown(7));  // no such button: false, no crash
}

TEST_F(BasicInputTest, FirstFingerActsAsThePrimaryPointer) {
  // Touch positions arrive as fractions of the window, so its size must be known first: 0.25 of
  // 1000 and 0.5 of 500 give the pointer at (250, 250). Mouse positions are already in pixels.
  Event(InputEventType::WindowSize, 0, 1000, 500);
  Event(InputEventType::TouchDown, 4, 0.25f, 0.5f);
  Step();
  EXPECT_TRUE(input->GetMouseButtonDown(0));
  EXPECT_EQ(input->PointerPosition(), (Vec2{250, 250}));
  Event(InputEventType::TouchDown, 9, 0.9f, 0.9f);  // a second finger does not take over
  Event(InputEventType::TouchMove, 4, 0.5f, 0.5f);
  Step();
  EXPECT_FALSE(input->GetMouseButtonDown(0));
  EXPECT_EQ(input->PointerPosition(), (Vec2{500, 250}));
  Event(InputEventType::TouchUp, 4);
  Step();
  EXPECT_TRUE(input->GetMouseButtonUp(0));
  EXPECT_FALSE(input->GetMouseButton(0));
  EXPECT_EQ(input->Pointers().size(), 2u);  // the lifted one is listed for its last frame
  Step();
  ASSERT_EQ(input->Pointers().size(), 1u);
  EXPECT_EQ(input->Pointers()[0].id, 9);
  EXPECT_FALSE(input->GetMouseButton(0));  // finger 9 came second: it is not the primary
}

TEST_F(BasicInputTest, EveryFingerIsTrackedOnItsOwn) {
  Event(InputEventType::WindowSize, 0, 100, 100);
  Event(InputEventType::TouchDown, 0, 0.1f, 0.9f);
  Event(InputEventType::TouchDown, 1, 0.9f, 0.9f);
  Event(InputEventType::MouseMove, 0, 50, 50);
  Event(InputEventType::MouseButtonDown, 0);
  Step();
  // Held by reference across the next Step, so the later checks read the updated list through the
  // same name. Fingers come first and the mouse last here, and a lifted finger keeps its place for
  // one more frame, so index 0 is still finger 0 after its TouchUp.
  const auto& pointers = input->Pointers();
  ASSERT_EQ(pointers.size(), 3u);
  EXPECT_EQ(pointers[0].id, 0);
  EXPECT_EQ(pointers[1].position, (Vec2{90, 90}));
  EXPECT_EQ(pointers[2].id, kMousePointerId);
  for (const Pointer& p : pointers) EXPECT_TRUE(p.held && p.wentDown);
  Event(InputEventType::TouchUp, 0);
  Event(InputEventType::TouchMove, 1, 0.5f, 0.5f);
  Step();
  EXPECT_TRUE(pointers[0].wentUp);
  EXPECT_FALSE(pointers[0].held);
  EXPECT_TRUE(pointers[1].held);
  EXPECT_EQ(pointers[1].position, (Vec2{50, 50}));
}

TEST_F(BasicInputTest, PadUnpluggedReleasesEverythingAndIsReported) {
  int disconnected = -1;
  input->gamepadDisconnected.Add([&](int slot) { disconnected = slot; });
  Connect(2);
  Pad(2, GamepadButton::South, true);
  Axis(2, GamepadAxis::LeftX, 1.0f);
  Step();
  EXPECT_EQ(input->GamepadCount(), 1);
  EXPECT_TRUE(input->GetButton("Jump"));
  EXPECT_FLOAT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
  // No release events are sent for the button or the stick: the disconnect alone must produce the
  // button's up edge and bring the axis back to 0, or the player would go on walking after the pad
  // is gone.
  Event(InputEventType::PadDisconnect, 2);
  Step();
  EXPECT_EQ(disconnected, 2);
  EXPECT_TRUE(input->GamepadDisconnectedThisFrame());
  EXPECT_TRUE(input->GetButtonUp("Jump"));
  EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(input->GamepadCount(), 0);
  Step();
  EXPECT_FALSE(input->GamepadDisconnectedThisFrame());
  Pad(2, GamepadButton::South, true);  // from a pad that is gone: ignored
  Step();
  EXPECT_FALSE(input->GetButton("Jump"));
}

TEST_F(BasicInputTest, StickDeadZoneIsRadialAndRescaled) {
  Connect(0);
  Axis(0, GamepadAxis::LeftX, 0.5625f);  // (0.5625 - 0.2) / (0.925 - 0.2) = 0.5
  Step();
  EXPECT_NEAR(input->GetAxisRaw("Horizontal"), 0.5f, 1e-5f);
  // The stick has not moved since 0.5625 was sent. The new inner limit of 0.6 lies above that, so
  // the reading falls to 0 without a new axis event.
  input->SetStickDeadZone(0.6f, 0.9f);
  Step();
  EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
  // The inner limit is above the outer one. The refused call leaves the 0.6 to 0.9 range in force:
  // a fall back to the starting range would read 0.5 again.
  input->SetStickDeadZone(0.9f, 0.1f);  // refused: not a range
  EXPECT_TRUE(game.log().ContainsError("stick dead zone"));
  Step();
  EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(BasicInputTest, LosingFocusReleasesKeysAndMouseButtons) {
  Key(KeyCode::D, true);
  Event(InputEventType::MouseButtonDown, 1);
  Event(InputEventType::TouchDown, 3, 0.5f, 0.5f);
  Step();
  // Once focus is lost the real releases may never arrive, so held input must be ended here, with
  // its up edges. Otherwise D would still count as held when the player comes back.
  game->SetFocused(false);
  Step();
  EXPECT_FALSE(input->GetKey(KeyCode::D));
  EXPECT_TRUE(input->GetKeyUp(KeyCode::D));
  EXPECT_FALSE(input->GetMouseButton(1));
  ASSERT_EQ(input->Pointers().size(), 1u);
  EXPECT_TRUE(input->Pointers()[0].wentUp);
  EXPECT_EQ(input->Pointers()[0].position, (Vec2{640, 360}));  // lifted where it was
}

}  // namespace
}  // namespace kb
