// The ninja's body against the corners and walls of a level: it never rests on the rim
// of a crate with its middle past the edge, and it never hangs on a wall it presses into.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "player/PlayerFixture.h"

namespace kb {
namespace {

using test::PlayerFixture;

// A crate 4 wide whose top is at y 2.5 and whose sides are at x -3 and x 1.
constexpr const char* kCrate = R"({"name": "Crate", "layer": "Ground", "position": [-1, 2],
     "components": [{"type": "BoxCollider", "size": [4, 1]}]})";
constexpr float kCrateTop = 2.5f;
constexpr float kHalfHeight = 0.65f;  // from the ninja's middle to its feet

struct CornerCase {
  const char* name;
  float edgeX;   // the edge the ninja is set down at
  float offset;  // how far its middle stands past the edge (outward; negative: over the crate)
};

class PlayerOnACornerTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(PlayerOnACornerTest, StandsWithItsMiddleOverTheCrateAndSlidesOffOtherwise) {
  const CornerCase c = GetParam();
  PlayerFixture f(kCrate);
  const float outward = c.edgeX > 0.0f ? 1.0f : -1.0f;
  f.body->SetPosition({c.edgeX + outward * c.offset, kCrateTop + kHalfHeight + 0.01f});
  f.body->SetVelocity({0, 0});
  // No key is held: the ninja's own speed across is zero every frame, so only its shape
  // can carry it off the corner.
  int offAt = -1;
  for (int frame = 0; frame < 60 && offAt < 0; ++frame) {
    f.Step();
    if (f.body->Position().y < kCrateTop + kHalfHeight - 0.3f) offAt = frame;
  }
  if (c.offset <= 0.0f) {
    EXPECT_EQ(offAt, -1) << "fell off although its middle was over the crate";
    EXPECT_NEAR(f.body->Position().y, kCrateTop + kHalfHeight, 0.02f);
    EXPECT_TRUE(f.movement->isOnGround);
    EXPECT_NEAR(f.body->Position().x, c.edgeX + outward * c.offset, 1e-3f) << "crept along the top";
  } else {
    // Free fall alone takes 9 frames for those 0.3 units.
    ASSERT_GE(offAt, 0) << "still perched on the corner after a second";
    EXPECT_LE(offAt, 30) << "took too long to slide off the corner";
    EXPECT_FALSE(f.movement->isOnGround);
  }
}

INSTANTIATE_TEST_SUITE_P(Corners, PlayerOnACornerTest,
                         ::testing::Values(CornerCase{"WellOverTheRightEdge", 1.0f, -0.2f},
                                           CornerCase{"MiddleRightOnTheEdge", 1.0f, 0.0f},
                                           CornerCase{"AHairPastTheRightEdge", 1.0f, 0.01f},
                                           CornerCase{"PastTheRightEdge", 1.0f, 0.05f},
                                           CornerCase{"FarPastTheRightEdge", 1.0f, 0.2f},
                                           CornerCase{"AHairPastTheLeftEdge", -3.0f, 0.01f},
                                           CornerCase{"PastTheLeftEdge", -3.0f, 0.12f},
                                           CornerCase{"OnlyTheRimUnderIt", -3.0f, 0.27f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Falling down a wall while running into it: the ninja is never held. Down a wall of
// stacked crates the seams between them cost a little speed as each round part of the
// body passes one (Box2D's boxes meet corner to corner there), but never stop the fall.
TEST(PlayerBodyShapeTest, RunningIntoAWallDoesNotSlowTheFallOrCatchOnSeams) {
  std::string wall;
  for (int i = 0; i < 8; ++i) {
    if (i > 0) wall += ",";
    wall += R"({"name": "Wall )" + std::to_string(i) + R"(", "layer": "Ground", "position": [1.5, )" +
            std::to_string(0.5 + i) + R"(], "components": [{"type": "BoxCollider", "size": [1, 1]}]})";
  }
  PlayerFixture f(wall);
  f.body->SetPosition({0.72f, 7.5f});  // pressed to the wall, high up
  f.body->SetVelocity({0, 0});
  f.Key(KeyCode::D, true);
  f.Step();
  const float startY = f.body->Position().y;
  float slowest = 0.0f;  // the largest loss of falling speed in one frame
  for (int i = 0; i < 24; ++i) {
    const float before = f.body->Velocity().y;
    f.Step();
    slowest = std::max(slowest, f.body->Velocity().y - before);
  }
  EXPECT_LT(f.body->Position().x, 1.0f);
  EXPECT_GT(f.body->Position().x, 0.68f) << "not against the wall";
  EXPECT_LT(slowest, 0.6f) << "caught on a seam";
  EXPECT_LT(f.body->Velocity().y, -0.8f * 25.0f * 0.4f);
  EXPECT_GT(startY - f.body->Position().y, 0.8f * 0.5f * 25.0f * 0.4f * 0.4f);
  f.StepUntilLanded();
  EXPECT_TRUE(f.movement->isOnGround);
  EXPECT_NEAR(f.body->Position().y, kHalfHeight, 0.02f);
}

// A jump straight up beside the wall while running into it is as high as one in the open.
TEST(PlayerBodyShapeTest, AJumpAlongAWallIsAsHighAsOneInTheOpen) {
  auto apex = [](bool wall) {
    PlayerFixture f(wall ? R"({"name": "Wall", "layer": "Ground", "position": [1.5, 5],
        "components": [{"type": "BoxCollider", "size": [1, 10]}]})"
                         : "");
    f.Key(KeyCode::D, true);
    f.Step(20);  // runs into the wall (or on through the open)
    f.Tap(KeyCode::Space);
    float top = 0.0f;
    for (int i = 0; i < 60; ++i) {
      f.Step();
      top = std::max(top, f.body->Position().y);
    }
    return top;
  };
  const float open = apex(false);
  EXPECT_GT(open, 2.5f);
  EXPECT_NEAR(apex(true), open, 0.02f);
}

}  // namespace
}  // namespace kb
