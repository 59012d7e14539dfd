// Timed routines count scaled game time: they halt at scale 0 and run slower in slow motion.

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestGame.h"

namespace kb {
namespace {

// Notes the frame in which its timed wait ended; doneAtFrame stays at -1 for as long as the wait
// has not finished.
class Waiter : public Component {
 public:
  float waitSeconds = 1.0f;
  int doneAtFrame = -1;
  Routine WaitOnce() {
    co_await WaitSeconds(waitSeconds);
    doneAtFrame = static_cast<int>(engine().time().frameCount);
  }
};

struct ScaleCase {
  float scale;
  int expectedFrame;  // frame at which a 1 s wait ends, -1 never (within 600 frames)
};

class RoutineScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// 600 steps are 10 s of real time. At scale 0.3 that is 3 s of game time, enough for the wait to
// end at frame 200; at scale 0 game time stands still and -1 remains.
TEST_P(RoutineScaleTest, OneSecondWaitFollowsTheTimeScale) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  game->SetTimeScale(GetParam().scale);
  Waiter& w = game->CreateEntity("W").AddComponent<Waiter>();
  w.StartRoutine(w.WaitOnce());
  game.Step(600);
  EXPECT_EQ(w.doneAtFrame, GetParam().expectedFrame);
}

// At 1/60 s frames: 1 s of game time is 60 frames at scale 1, 200 frames at 0.3.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 60}, ScaleCase{0.3f, 200}, ScaleCase{0.0f, -1}));

TEST(RoutineTest, HaltedRoutineResumesWhenTimeRunsAgain) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  Waiter& w = game->CreateEntity("W").AddComponent<Waiter>();
  w.StartRoutine(w.WaitOnce());
  game.Step(30);
  game->SetTimeScale(0.0f);  // a screen opens
  game.Step(300);
  EXPECT_EQ(w.doneAtFrame, -1);
  game->SetTimeScale(1.0f);
  game.Step(30);
  // 30 frames before the halt, 300 halted and 30 after make 360: the half second already waited is
  // kept, and the halted frames add nothing to it.
  EXPECT_EQ(w.doneAtFrame, 360);
}

TEST(RoutineTest, InvokeCallsOnceAfterTheDelay) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  Waiter& w = game->CreateEntity("W").AddComponent<Waiter>();
  int calls = 0;
  w.Invoke([&] { ++calls; }, 0.5f);
  game.Step(29);
  // At 1/60 s a frame, 0.5 s is 30 frames, so the call is not yet due after 29.
  EXPECT_EQ(calls, 0);
  game.Step(1);
  EXPECT_EQ(calls, 1);
  game.Step(120);
  EXPECT_EQ(calls, 1);
}

TEST(RoutineTest, RoutineMayStopItselfAndStartAnother) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  struct Chain : Component {
    RoutineHandle self = 0;
    int second = 0;
    Routine First() {
      // Puts off the rest until the caller has stored the handle in self, which StopRoutine needs
      // below.
      co_await NextFrame();
      StartRoutine(Second());
      // Stopping does not cut off the running body: it goes on to the next co_await, suspends
      // there and must not be woken again.
      StopRoutine(self);
      co_await NextFrame();
      ADD_FAILURE() << "a stopped routine resumed";
    }
    Routine Second() {
      for (;;) {
        ++second;
        co_await NextFrame();
      }
    }
  };
  Chain& c = game->CreateEntity("C").AddComponent<Chain>();
  c.self = c.StartRoutine(c.First());
  game.Step(5);
  // First wakes in frame 1 and starts Second, which then counts once a frame, up to 5. Asking for
  // 4 allows it to begin one frame later.
  EXPECT_GE(c.second, 4);
  // Second is still looping; First is gone.
  EXPECT_EQ(game->routines().Count(), 1u);
}

TEST(RoutineTest, GameTimeAndFrameTimeFollowTheScale) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  game->SetTimeScale(0.3f);
  game.Step(60);
  // 60 frames are 1 s unscaled and 0.3 s of game time.
  EXPECT_NEAR(game->time().time, 0.3, 1e-4);
  EXPECT_NEAR(game->time().deltaTime, 0.3f / 60.0f, 1e-6);
  EXPECT_NEAR(game->time().unscaledTime, 1.0, 1e-4);
  game->SetTimeScale(-2.0f);
  // A negative scale is held at 0, so game time cannot run backwards.
  EXPECT_EQ(game->timeScale(), 0.0f);
}

}  // namespace
}  // namespace kb
