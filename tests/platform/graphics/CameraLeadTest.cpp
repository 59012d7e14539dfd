#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraFollow.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// A runner moved by hand each frame (no body: the camera reads its speed from its motion).
const char* kScene = R"({"entities": [
  {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5.625},
    {"type": "CameraFollow", "target": "Runner", "damping": [0.25, 0.4], "lookAhead": 2.5, "verticalBand": 6}]},
  {"name": "Runner", "position": [40, 3], "components": []}
]})";

struct Fixture {
  test::TestGame game;
  Entity* runner = nullptr;
  CameraFollow* follow = nullptr;
  Fixture() {
    EXPECT_TRUE(game.LoadScene(kScene));
    runner = game.Find("Runner");
    follow = game.Find("Main Camera")->GetComponent<CameraFollow>();
  }
  // Moves the runner by `velocity` for `seconds`, height given by `y(t)` if set.
  template <class F>
  void Run(float seconds, float vx, F y) {
    const int frames = static_cast<int>(std::lround(seconds * 60.0f));
    const Vec2 start = runner->Position();
    for (int i = 1; i <= frames; ++i) {
      const float t = static_cast<float>(i) / 60.0f;
      runner->SetPosition({start.x + vx * t, start.y + y(t)});
      game.Step(1);
    }
  }
};

TEST(CameraLead, FirstFrameIsAtTheTarget) {
  Fixture f;
  f.game.Step(1);
  EXPECT_FLOAT_EQ(f.follow->Center().x, 40.0f);
  EXPECT_FLOAT_EQ(f.follow->Center().y, 3.0f);
}

TEST(CameraLead, LeadsTheWayTheRunnerRunsEachWay) {
  Fixture f;
  f.game.Step(1);
  f.Run(1.0f, 6.0f, [](float) { return 0.0f; });
  EXPECT_NEAR(f.follow->Center().x - f.runner->Position().x, 2.5f, 0.35f);
  f.Run(1.0f, -6.0f, [](float) { return 0.0f; });
  EXPECT_NEAR(f.follow->Center().x - f.runner->Position().x, -2.5f, 0.35f);
  // Standing still keeps the lead where it was.
  f.Run(1.0f, 0.0f, [](float) { return 0.0f; });
  EXPECT_NEAR(f.follow->Center().x - f.runner->Position().x, -2.5f, 0.05f);
}

TEST(CameraLead, AJumpDoesNotBobButAFallOrAClimbIsFollowed) {
  Fixture f;
  f.game.Step(1);
  const float ground = f.follow->Center().y;
  float highest = ground, lowest = ground;
  // A 2.8-unit jump over 0.9 s while running, landing on the same ground.
  const int frames = 54;
  const Vec2 start = f.runner->Position();
  for (int i = 1; i <= frames + 30; ++i) {
    const float t = std::min(static_cast<float>(i), static_cast<float>(frames)) / 60.0f;
    const float u = t / 0.9f;
    f.runner->SetPosition({start.x + 6.0f * i / 60.0f, start.y + 11.2f * u * (1.0f - u) * 1.0f});
    f.game.Step(1);
    highest = std::max(highest, f.follow->Center().y);
    lowest = std::min(lowest, f.follow->Center().y);
  }
  EXPECT_NEAR(highest, ground, 1e-3f);
  EXPECT_NEAR(lowest, ground, 1e-3f);

  // Falling 8 units (into a pit): the view goes down with it well before the bottom.
  f.Run(1.0f, 0.0f, [](float t) { return -8.0f * t; });
  EXPECT_LT(f.follow->Center().y, ground - 3.0f);
  // Climbing up 8 units at a steady pace from rest down there: followed too.
  f.Run(1.0f, 0.0f, [](float) { return 0.0f; });
  const float low = f.follow->Center().y;
  f.Run(3.0f, 0.0f, [](float t) { return 8.0f * t / 3.0f; });
  EXPECT_GT(f.follow->Center().y, low + 4.0f);
}

}  // namespace
}  // namespace kb
