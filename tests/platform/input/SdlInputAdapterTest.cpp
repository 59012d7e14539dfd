// Window-system events as the input service sees them: keys by scan code, touches with
// small reusable finger ids, no doubled mouse for a finger, and a gamepad plugged in and
// out through SDL's own virtual joystick, so hot-plug runs the real code path.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <fstream>

#include "InputTestSupport.h"
#include "platform/input/internal/SdlInputAdapter.h"

namespace kb {
namespace {

class SdlInputAdapterTest : public ::testing::Test, public test::InputFixture {
 protected:
  void SetUp() override { adapter = std::make_unique<SdlInputAdapter>(*input, game.dataDir()); }
  void TearDown() override { adapter.reset(); }

  void Send(SDL_Event e) { adapter->HandleSdlEvent(e); }
  void Key(SDL_Scancode code, bool down, int repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = static_cast<Uint8>(repeat);
    Send(e);
  }
  void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Send(e);
  }
  // Plugs in one of SDL's virtual pads with a full controller's axes and buttons; its
  // device index, or -1 where virtual joysticks are not available.
  static int AttachPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
  }
  // Hands SDL's queued events to the adapter, as the application's pump does.
  void Pump() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Send(e);
  }

  std::unique_ptr<SdlInputAdapter> adapter;
};

TEST_F(SdlInputAdapterTest, KeysByScanCodeWithoutRepeats) {
  Key(SDL_SCANCODE_W, true);
  Key(SDL_SCANCODE_UP, true);
  Key(SDL_SCANCODE_KP_ENTER, true);
  Step();
  EXPECT_TRUE(input->GetKey(KeyCode::W));
  EXPECT_TRUE(input->GetKey(KeyCode::UpArrow));
  EXPECT_TRUE(input->GetKey(KeyCode::NumpadEnter));
  Key(SDL_SCANCODE_W, false);
  Key(SDL_SCANCODE_W, true, 1);  // auto-repeat after the key went up: not a press
  Step();
  EXPECT_FALSE(input->GetKey(KeyCode::W));
}

TEST_F(SdlInputAdapterTest, FingersGetSmallIdsAndTheirMadeUpMouseIsIgnored) {
  Finger(SDL_FINGERDOWN, 1234567, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f);
  SDL_Event fake{};
  fake.type = SDL_MOUSEBUTTONDOWN;
  fake.button.which = SDL_TOUCH_MOUSEID;
  fake.button.button = SDL_BUTTON_RIGHT;
  Send(fake);
  Step();
  ASSERT_EQ(input->Pointers().size(), 2u);
  EXPECT_EQ(input->Pointers()[0].id, 0);
  EXPECT_EQ(input->Pointers()[1].id, 1);
  EXPECT_FALSE(input->GetMouseButton(1));
  Finger(SDL_FINGERUP, 1234567, 0.5f, 0.5f);
  Step();
  Finger(SDL_FINGERDOWN, 42, 0.2f, 0.2f);  // takes the freed id 0
  Step();
  ASSERT_EQ(input->Pointers().size(), 2u);
  EXPECT_EQ(input->Pointers()[1].id, 0);
}

TEST_F(SdlInputAdapterTest, GamepadPluggedInAndOutMidGame) {
  const int index = AttachPad("Test Virtual Pad");
  if (index < 0) GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr);
  Pump();
  Step();
  ASSERT_EQ(input->GamepadCount(), 1);
  EXPECT_EQ(input->Gamepad(0).name, "Test Virtual Pad");

  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
  Pump();
  Step();
  EXPECT_TRUE(input->GetButtonDown("Jump"));
  EXPECT_FLOAT_EQ(input->GetAxisRaw("Vertical"), 1.0f);

  int unplugged = -1;
  input->gamepadDisconnected.Add([&](int slot) { unplugged = slot; });
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  Pump();
  Step();
  EXPECT_EQ(unplugged, 0);
  EXPECT_EQ(input->GamepadCount(), 0);
  EXPECT_FALSE(input->GetButton("Jump"));
  EXPECT_EQ(input->GetAxisRaw("Vertical"), 0.0f);
}

// The game looks for gamepads only after its first frame is on screen: a pad plugged in
// before the start is still reported, with the first pump after that.
TEST_F(SdlInputAdapterTest, PadPluggedInBeforeTheGamepadsStartIsReportedOnceTheyDo) {
  adapter = std::make_unique<SdlInputAdapter>(*input, game.dataDir(), /*gamepadsNow=*/false);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();  // to plug the pad in
  const int index = AttachPad("Early Pad");
  if (index < 0) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
  }
  Pump();
  Step();
  EXPECT_EQ(input->GamepadCount(), 0) << "no gamepads yet";
  adapter->StartGamepads();
  adapter->StartGamepads();  // once is enough; a second call changes nothing
  Pump();
  Step();
  ASSERT_EQ(input->GamepadCount(), 1);
  EXPECT_EQ(input->Gamepad(0).name, "Early Pad");
  adapter.reset();
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(SdlInputAdapterTest, UserMappingFileInTheDataFolderIsRead) {
  adapter.reset();
  {
    std::ofstream db(game.dataDir() + "/gamecontrollerdb.txt");
    db << "# a player's own pad\n03000000aabb0000ccdd000001000000,Garage Pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n";
  }
  adapter = std::make_unique<SdlInputAdapter>(*input, game.dataDir());
  EXPECT_TRUE(game.log().Contains("gamepad mappings: 1 from " + game.dataDir() + "/gamecontrollerdb.txt"));
}

}  // namespace
}  // namespace kb
