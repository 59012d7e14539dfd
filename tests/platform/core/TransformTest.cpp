// Drawing between physics steps: an entity moved by physics is drawn between its last
// two poses; turning round keeps that, a teleport by game code does not smear.

#include <gtest/gtest.h>

#include "support/TestGame.h"

namespace kb {
namespace {

TEST(TransformTest, RenderPositionInterpolatesPhysicsPosesAndSurvivesTurningRound) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  Entity& e = game->CreateEntity("Runner");
  Entity& child = game->CreateEntity("Sprite", &e);
  child.SetLocalPosition({0, -0.5f});
  e.SetPoseFromPhysics({0, 0}, 0);
  e.SetPoseFromPhysics({1, 0}, 0);
  EXPECT_EQ(e.RenderPosition(0.25f), Vec2(0.25f, 0));
  EXPECT_EQ(child.RenderPosition(0.25f), Vec2(0.25f, -0.5f));

  e.SetLocalScale({-1, 1, 0});  // facing left: still between the two poses
  EXPECT_EQ(e.RenderPosition(0.5f), Vec2(0.5f, 0));
  const auto version = e.TransformVersion();
  e.SetLocalScale({-1, 1, 0});  // the same scale again changes nothing
  EXPECT_EQ(e.TransformVersion(), version);

  e.SetPosition({10, 0});  // a teleport is drawn where it lands
  EXPECT_EQ(e.RenderPosition(0.5f), Vec2(10, 0));
  e.SetPoseFromPhysics({11, 0}, 0);
  EXPECT_EQ(e.RenderPosition(0.5f), Vec2(10.5f, 0));
}

}  // namespace
}  // namespace kb
