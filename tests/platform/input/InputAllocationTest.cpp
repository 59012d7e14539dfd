// A steady stream of input costs no heap allocation once the queues have grown.

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "support/AllocationCounter.h"

namespace kb {
namespace {

// Feeds three enabled copies of one action asset with stick, pad button, key and mouse input, and
// counts heap allocations over sixty frames. One lambda does a whole frame: it queues the changes,
// steps the engine and polls by name. The same lambda runs thirty times before the counter exists,
// so growth of queues and lists is paid for outside the measured part.
constexpr const char* kDefinition = R"({"maps": [{"name": "Play",
  "actions": [{"name": "Move", "kind": "Value", "control": "Vector2"},
              {"name": "Jump", "kind": "PassThrough", "control": "Button", "interactions": ["Press"]}],
  "bindings": [{"action": "Move", "path": "<Gamepad>/leftStick"},
               {"action": "Move", "composite": "2DVector", "parts": [{"part": "left", "path": "<Keyboard>/a"},
                                                                    {"part": "right", "path": "<Keyboard>/d"}]},
               {"action": "Jump", "path": "<Keyboard>/space"}, {"action": "Jump", "path": "<Gamepad>/buttonSouth"}]}]})";

TEST(InputAllocationTest, FramesOfInputAndNotificationsAllocateNothing) {
  test::InputFixture f;
  auto definition = f.input->LoadDefinition(kDefinition, "alloc.json");
  std::vector<std::shared_ptr<InputActionAsset>> copies;
  Vec2 move;
  int jumps = 0;
  for (int i = 0; i < 3; ++i) {
    copies.push_back(f.input->CreateAsset(definition));
    copies.back()->Enable();
    copies.back()->FindAction("Move")->performed.Add([&move](const InputActionContext& c) { move = c.ReadValueVec2(); });
    copies.back()->FindAction("Jump")->performed.Add([&jumps](const InputActionContext&) { ++jumps; });
  }
  f.Connect(0);
  auto frame = [&](int i) {
    // The stick runs through 0 to 0.9 and wraps, so its value differs from the previous frame's in
    // each frame and is a real change.
    f.Axis(0, GamepadAxis::LeftX, (i % 10) / 10.0f);
    f.Pad(0, GamepadButton::South, i % 2 == 0);
    f.Key(KeyCode::D, i % 3 == 0);
    f.Event(InputEventType::MouseMove, 0, static_cast<float>(i), 5.0f);
    f.Step();
    (void)f.input->GetAxisRaw("Horizontal");
    (void)f.input->GetButtonDown("Jump");
  };
  for (int i = 0; i < 30; ++i) frame(i);
  test::AllocationCounter counter;
  for (int i = 30; i < 90; ++i) frame(i);
  EXPECT_EQ(counter.Stop(), 0);
  // South is down on even frames: 45 presses over frames 0 to 89, warm-up included, each seen by
  // three copies.
  EXPECT_EQ(jumps, 3 * 45);
}

}  // namespace
}  // namespace kb
