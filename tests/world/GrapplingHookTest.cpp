// The grappling hook on the real player template: shots that hold and shots that are
// refused, the rope and the hook graphic, the joint's ends, and presses that belong to
// the UI.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Camera.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerFixture.h"
#include "world/GrapplingHook.h"

namespace kb {
namespace {

std::string Camera() {
  return R"({"name": "Main Camera", "position": [0, 3], "components": [{"type": "Camera"}]})";
}

std::string Beam(Vec2 at, const std::string& layer = "Hookable", bool body = false) {
  return R"({"name": "Beam", "layer": ")" + layer + R"(", "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + R"(], "components": [)" +
         (body ? R"({"type": "PhysicsBody", "bodyType": "Static"}, )" : "") +
         R"({"type": "BoxCollider", "size": [4, 0.4]}]})";
}

class HookGame {
 public:
  explicit HookGame(const std::string& extra) : p(Camera() + "," + extra) {
    hook = p.player->GetComponent<GrapplingHook>();
    joint = p.player->GetComponent<DistanceJoint>();
    rope = p.player->FindChild("Rope")->GetComponent<LineRenderer>();
  }
  Vec2 Screen(Vec2 world) { return Camera::Main(p.game.engine())->WorldToScreen(world); }
  void Mouse(InputEventType type, Vec2 world = {}) {
    const Vec2 s = Screen(world);
    if (type == InputEventType::MouseButtonDown)
      p.game->input->QueueEvent(InputEvent::Of(InputEventType::MouseMove, 0, s.x, s.y));
    p.game->input->QueueEvent(InputEvent::Of(type, 0, s.x, s.y));
  }
  void Press(Vec2 world) {
    Mouse(InputEventType::MouseButtonDown, world);
    p.Step();
  }
  void Release() {
    Mouse(InputEventType::MouseButtonUp);
    p.Step();
  }
  Vec2 Origin() { return p.player->Position(); }  // the capsule sits on the body's middle
  bool NothingShows() { return !rope->IsActiveAndEnabled() && !hook->currentHook && !joint->enabled(); }

  test::PlayerFixture p;
  GrapplingHook* hook = nullptr;
  DistanceJoint* joint = nullptr;
  LineRenderer* rope = nullptr;
};

TEST(GrapplingHookTest, AShotThatHoldsHangsTheNinjaUntilTheButtonLifts) {
  HookGame g(Beam({0, 6}));
  ASSERT_TRUE(g.NothingShows());
  const Vec2 origin = g.Origin();
  g.Press({0.5f, 5.8f});
  ASSERT_TRUE(g.hook->IsHooked());
  const Vec2 bite = g.hook->hit.point;
  EXPECT_NEAR(bite.y, 5.8f, 1e-3f);  // the beam's underside
  EXPECT_NEAR(g.joint->Distance(), std::hypot(bite.x - origin.x, bite.y - origin.y), 1e-3f);
  ASSERT_EQ(g.rope->PositionCount(), 2);
  EXPECT_TRUE(g.rope->IsActiveAndEnabled());
  EXPECT_NEAR(g.rope->GetPosition(1).x, bite.x, 1e-4f);
  ASSERT_TRUE(g.hook->currentHook);
  EXPECT_NEAR(g.hook->currentHook->Position().x, bite.x, 1e-4f);

  // Running away on the rope: it holds the ninja within its length and follows it, and
  // swings it like a pendulum rather than carrying it up level with the anchor.
  g.p.Key(KeyCode::D, true);
  float highest = -100.0f;
  for (int i = 0; i < 60; ++i) {
    g.p.Step();
    highest = std::max(highest, g.p.player->Position().y);
  }
  EXPECT_LT(highest, bite.y - 2.0f);
  const Vec2 now = g.p.player->Position();
  EXPECT_LE(std::hypot(now.x - bite.x, now.y - bite.y), g.joint->Distance() + 0.05f);
  EXPECT_LT(now.x, 6.0f);  // free, a second of running goes 7 units
  EXPECT_NEAR(g.rope->GetPosition(0).x, now.x, 0.2f);
  EXPECT_NEAR(g.hook->currentHook->Position().x, bite.x, 1e-4f);

  g.Release();
  EXPECT_TRUE(g.NothingShows());
  g.p.Step(30);
  EXPECT_GT(g.p.player->Position().x, now.x + 1.0f);  // let go, it runs on
}

// The same run on the rope on any display: a screen faster than the physics (75, 144 or
// 240 frames a second) draws frames with no step of their own, and those must not let
// running carry the ninja up to the beam either.
class GrapplingHookFrameRateTest : public ::testing::TestWithParam<int> {};

TEST_P(GrapplingHookFrameRateTest, RunningOnTheRopeSwingsTheNinjaBelowTheBeam) {
  HookGame g(Beam({0, 6}));
  const float frame = 1.0f / static_cast<float>(GetParam());
  g.Mouse(InputEventType::MouseButtonDown, {0.5f, 5.8f});
  g.p.game.Step(1, frame);
  ASSERT_TRUE(g.hook->IsHooked());
  const float anchorY = g.hook->hit.point.y;
  g.p.Key(KeyCode::D, true);
  float highest = -100.0f;
  for (float t = 0.0f; t < 1.0f; t += frame) {
    g.p.game.Step(1, frame);
    highest = std::max(highest, g.p.player->Position().y);
  }
  EXPECT_LT(highest, anchorY - 2.0f);
  EXPECT_LT(g.p.player->Position().x, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Displays, GrapplingHookFrameRateTest, ::testing::Values(30, 60, 75, 144, 240),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

struct RefusedShot {
  const char* name;
  Vec2 beam;  // from the ninja's middle
  const char* layer;
  float distance;
  bool rayHits;  // the ray met the beam, yet the shot does not hold
};

class GrapplingHookRefusedTest : public ::testing::TestWithParam<RefusedShot> {};

TEST_P(GrapplingHookRefusedTest, LeavesTheNinjaAsItWas) {
  const RefusedShot& c = GetParam();
  HookGame g(Beam({20, 20}, c.layer));
  g.p.game.Find("Beam")->SetPosition(g.Origin() + c.beam);
  g.p.Step();
  g.hook->distance = c.distance;
  g.Press(g.Origin() + c.beam - Vec2{0, 0.2f});
  EXPECT_EQ(g.hook->hit.hit, c.rayHits);
  EXPECT_TRUE(g.NothingShows());
  g.Release();
  EXPECT_TRUE(g.NothingShows());
}

INSTANTIATE_TEST_SUITE_P(
    Shots, GrapplingHookRefusedTest,
    ::testing::Values(RefusedShot{"TenUnitsAwayEvenWithALongerRay", {0, 10.2f}, "Hookable", 20.0f, true},
                      RefusedShot{"FarBeyondTen", {0, 14.0f}, "Hookable", 30.0f, true},
                      RefusedShot{"TenUnitsAwayAlongADiagonal", {6.0f, 8.2f}, "Hookable", 20.0f, true},
                      RefusedShot{"BeyondTheRay", {0, 6.0f}, "Hookable", 4.0f, false},
                      RefusedShot{"NotOnAHookableLayer", {0, 6.0f}, "Ground", 10.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GrapplingHookTest, AJustNearerSurfaceHolds) {
  HookGame g(Beam({20, 20}));
  g.p.game.Find("Beam")->SetPosition(g.Origin() + Vec2{0, 10.15f});  // its underside 9.95 away
  g.p.Step();
  g.Press(g.Origin() + Vec2{0, 9.9f});
  EXPECT_TRUE(g.hook->IsHooked());
}

TEST(GrapplingHookTest, AimingAtTheRopesOriginCastsWithAZeroDirection) {
  // A hookable post right through the ninja (kept from pushing it): only a ray that
  // starts inside a collider can meet anything with no direction at all.
  HookGame g(R"({"name": "Post", "layer": "Hookable", "position": [10, 0.68], "components": [
               {"type": "BoxCollider", "size": [0.2, 3]}]})");
  Entity* post = g.p.game.Find("Post");
  g.p.game->physics->IgnoreCollision(*g.p.player->GetComponent<Collider>(), *post->GetComponent<Collider>());
  post->SetPosition(g.p.player->Position());
  g.p.Step();
  const Vec2 origin = g.Origin();
  g.Press(origin);
  EXPECT_NEAR(g.hook->target.x, origin.x, 0.02f);
  EXPECT_NEAR(g.hook->target.y, origin.y, 0.02f);
  EXPECT_EQ(g.hook->target.z, 0.0f);
  ASSERT_TRUE(g.hook->hit.hit);
  EXPECT_EQ(g.hook->hit.distance, 0.0f);
  EXPECT_NEAR(g.hook->hit.point.x, origin.x, 0.02f);
}

TEST(GrapplingHookTest, PressAndReleaseInOneFrameLeaveNothingVisible) {
  HookGame g(Beam({0, 6}));
  g.Mouse(InputEventType::MouseButtonDown, {0, 5.8f});
  g.Mouse(InputEventType::MouseButtonUp);
  g.p.Step();
  EXPECT_TRUE(g.hook->hit.hit);  // it did bite, for that frame
  EXPECT_TRUE(g.NothingShows());
  EXPECT_EQ(g.p.game.Find("Grappling Hook"), nullptr);
}

struct AnchorCase {
  const char* name;
  bool body;
};

class GrapplingHookAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(GrapplingHookAnchorTest, RopeIsTiedWhereTheHookBit) {
  HookGame g(Beam({1, 6}, "Hookable", GetParam().body));
  g.Press({1, 5.8f});
  ASSERT_TRUE(g.hook->IsHooked());
  const Vec2 bite = g.hook->hit.point;
  PhysicsBody* beamBody = g.p.game.Find("Beam")->GetComponent<PhysicsBody>();
  EXPECT_EQ(g.joint->connectedBody.Get(), beamBody);
  // In the beam's body space, or the world point itself for a beam without a body.
  const Vec2 expected = GetParam().body ? bite - Vec2{1, 6} : bite;
  EXPECT_NEAR(g.joint->connectedAnchor.x, expected.x, 1e-4f);
  EXPECT_NEAR(g.joint->connectedAnchor.y, expected.y, 1e-4f);
  g.p.Step(2);
  EXPECT_NEAR(g.joint->ConnectedWorldAnchor().x, bite.x, 1e-3f);
  EXPECT_NEAR(g.joint->ConnectedWorldAnchor().y, bite.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Beams, GrapplingHookAnchorTest,
                         ::testing::Values(AnchorCase{"WithoutABody", false}, AnchorCase{"WithABody", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GrapplingHookTest, APressOnAWidgetNeverShootsButATapInTheWorldDoes) {
  HookGame g(Beam({0, 6}) + R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Button", "components": [
        {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Image"}, {"type": "Button"}]}]})");
  // The whole upper half of the screen is a button: the beam lies under it.
  g.Press({0, 5.8f});
  EXPECT_FALSE(g.hook->hit.hit);
  EXPECT_TRUE(g.NothingShows());
  g.Release();
  g.p.game.Find("Button")->SetActive(false);
  const Vec2 s = g.Screen({0, 5.8f});
  g.p.game->input->QueueEvent(InputEvent::Of(InputEventType::TouchDown, 3, s.x / 1280.0f, s.y / 720.0f));
  g.p.Step();
  EXPECT_TRUE(g.hook->IsHooked());
  g.p.game->input->QueueEvent(InputEvent::Of(InputEventType::TouchUp, 3, -1, -1));
  g.p.Step();
  EXPECT_TRUE(g.NothingShows());
}

}  // namespace
}  // namespace kb
