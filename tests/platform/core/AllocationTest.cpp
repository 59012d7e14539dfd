// A steady-state frame allocates nothing on the heap: hook dispatch, routines waiting
// and the services' per-frame work reuse what they have.

#include <gtest/gtest.h>

#include "platform/core/Reflection.h"
#include "support/AllocationCounter.h"
#include "support/TestGame.h"

namespace kb {
namespace {

class Bobber : public Component {
 public:
  float phase = 0.0f;
  void OnFrame() override {
    phase += engine().time().deltaTime;
    entity().SetLocalPosition({entity().localPosition().x, phase});
  }
  void OnPhysicsStep() override { phase *= 0.999f; }
  void OnLateFrame() override { (void)entity().Position(); }
  Routine Patrol() {
    for (;;) co_await WaitSeconds(0.25f);
  }
  void OnFirstFrame() override { StartRoutine(Patrol()); }
};

KB_REFLECT(Bobber) {}

TEST(AllocationTest, SteadyStateFrameOfAFewHundredComponentsAllocatesNothing) {
  test::TestGame game;
  std::string scene = R"({"entities": [)";
  for (int i = 0; i < 300; ++i) {
    if (i) scene += ",";
    scene += R"({"name": "B)" + std::to_string(i) + R"(", "components": [{"type": "Bobber"}], "children": [{"name": "Kid"}]})";
  }
  scene += "]}";
  ASSERT_TRUE(game.LoadScene(scene));
  game.Step(120);  // warm up: first frames, routines started, buffers grown
  test::AllocationCounter allocations;
  game.Step(60);
  EXPECT_EQ(allocations.Stop(), 0);
}

}  // namespace
}  // namespace kb
