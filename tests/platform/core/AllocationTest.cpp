// A steady-state frame allocates nothing on the heap: hook dispatch, routines waiting
// and the services' per-frame work reuse what they have.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counting every allocation needs the global operators; malloc/free stand behind them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "platform/core/Reflection.h"
#include "support/TestGame.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
  g_allocations = 0;
  g_counting = true;
  game.Step(60);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace kb
