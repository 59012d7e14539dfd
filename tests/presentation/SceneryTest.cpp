// Scenery motion: parallax layers measured from their own start, drifting clouds that
// wrap around the view's first-frame edges, followers, the camera shake hook and the
// confiner wired from the level's background outline.

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraConfiner.h"
#include "platform/graphics/CameraImpulseSource.h"
#include "presentation/CameraShake.h"
#include "presentation/CloudsMoving.h"
#include "presentation/LensrigManager.h"
#include "presentation/Parallax.h"
#include "support/TestGame.h"

namespace kb {
namespace {

using test::TestGame;

// The text has no comma at its end, so each caller adds one before its next entity. The camera
// brings an impulse source as well, and to_string turns 0 into 0.000000, which JSON reads as a
// plain number.
std::string CameraAt(float x) {
  return R"({"name": "Main Camera", "position": [)" + std::to_string(x) +
         R"(, 0], "components": [{"type": "Camera"}, {"type": "CameraImpulseSource"}]})";
}

// The expected places follow start + share x (camera - start), with a share of -0.1 when the scene
// sets none. For the layer at 20 that is 20 - 0.1 x (10 - 20) = 21 once the camera stands at 10.
TEST(ParallaxTest, ALayerMovesByItsShareOfTheCameraTravelFromTheLayersOwnStart) {
  struct Case {
    float layerX, firstStepX, afterTenX;
  };
  // At the camera's x: still until the camera moves, then -1 for +10.
  // 20 right of the camera: -0.1 x (0 - 20) moves it 2 further right at once.
  for (const Case c : {Case{0, 0, -1}, Case{20, 22, 21}}) {
    TestGame game;
    ASSERT_TRUE(game.LoadScene(R"({"entities": [)" + CameraAt(0) + R"(,
      {"name": "Hills", "position": [)" + std::to_string(c.layerX) + R"(, 3], "components": [{"type": "Parallax"}]}]})"));
    Entity* layer = game.Find("Hills");
    game.Step();
    EXPECT_FLOAT_EQ(layer->Position().x, c.firstStepX) << c.layerX;
    // Repeated frames catch a sum that runs from the layer's present place instead of its start:
    // the layer at 22 would creep on to 24.2 in the next frame.
    game.Step(5);
    EXPECT_FLOAT_EQ(layer->Position().x, c.firstStepX) << "the camera has not moved";
    game.Find("Main Camera")->SetPosition({10, 0});
    game.Step();
    EXPECT_FLOAT_EQ(layer->Position().x, c.afterTenX) << c.layerX;
    EXPECT_FLOAT_EQ(layer->Position().y, 3) << "the height is never touched";
  }
}

TEST(ParallaxTest, CloudsAndParallaxStopWhileGameTimeIsFrozen) {
  TestGame game;
  ASSERT_TRUE(game.LoadScene(R"({"entities": [)" + CameraAt(0) + R"(,
    {"name": "Hills", "components": [{"type": "Parallax", "parallaxOffset": 0.5}]},
    {"name": "Cloud", "position": [0, 4], "components": [{"type": "CloudsMoving", "speed": 2}]}]})"));
  // One frame at normal speed lets both components take their starting values before time stops.
  // The cloud may already drift in it, so its x is read afterwards and not assumed to be 0.
  game.Step();
  Entity* hills = game.Find("Hills");
  Entity* cloud = game.Find("Cloud");
  game->time().timeScale = 0;
  const float cloudX = cloud->Position().x;
  // The camera travels while time stands still. The layer must ignore this for all thirty frames,
  // then catch up in full, as its place depends on where the camera is and not on the frames it
  // saw: 0.5 x (4 - 0) = 2.
  game.Find("Main Camera")->SetPosition({4, 0});
  game.Step(30);
  EXPECT_FLOAT_EQ(cloud->Position().x, cloudX);
  EXPECT_FLOAT_EQ(hills->Position().x, 0);
  game->time().timeScale = 1;
  game.Step(2);
  EXPECT_GT(cloud->Position().x, cloudX);
  EXPECT_FLOAT_EQ(hills->Position().x, 2);
}

// A sky with one camera at 0 and one cloud at height 4, already stepped once so that the cloud's
// edges are set when a test reads them. Both pointers lead into the scene held by game and are
// good only as long as that scene is. The load is checked with EXPECT because googletest's ASSERT
// macros cannot be used in a constructor.
struct CloudSky {
  explicit CloudSky(float speed) {
    EXPECT_TRUE(game.LoadScene(R"({"entities": [)" + CameraAt(0) + R"(,
      {"name": "Cloud", "position": [0, 4], "components": [{"type": "CloudsMoving", "speed": )" +
                               std::to_string(speed) + R"(, "resetPositionOffset": 1.5}]}]})"));
    game.Step();
    cloud = game.Find("Cloud");
    clouds = cloud->GetComponent<CloudsMoving>();
  }
  TestGame game;
  Entity* cloud = nullptr;
  CloudsMoving* clouds = nullptr;
};

TEST(CloudsMovingTest, TheEdgesAreTheViewsOnTheFirstFrameAndStayPut) {
  CloudSky sky(1);
  const Rect view = Camera::Main(sky.game.engine())->ViewRect();
  EXPECT_NEAR(sky.clouds->leftEdge, view.x, 1e-3);
  EXPECT_NEAR(sky.clouds->rightEdge, view.x + view.w, 1e-3);
  const float right = sky.clouds->rightEdge;
  // The camera goes far enough to carry the view well away from the first edges, so an edge read
  // anew in a later frame would show up as a difference of about 30.
  sky.game.Find("Main Camera")->SetPosition({30, 0});
  sky.game.Step(3);
  EXPECT_FLOAT_EQ(sky.clouds->rightEdge, right);
}

// The bounds are strict: a cloud standing exactly on one stays; one step past it wraps
// to the other side at the same height.
TEST(CloudsMovingTest, ACloudWrapsOnlyPastTheEdgePlusTheMargin) {
  for (const float speed : {1.0f, -1.0f}) {
    // Speed 0 keeps the cloud from drifting off the bound during the frame that checks the
    // standing case. The real speed is set only after that.
    CloudSky sky(0);
    CloudsMoving& c = *sky.clouds;
    const float bound = speed > 0 ? c.rightEdge + c.resetPositionOffset : c.leftEdge - c.resetPositionOffset;
    const float other = speed > 0 ? c.leftEdge - c.resetPositionOffset : c.rightEdge + c.resetPositionOffset;
    sky.cloud->SetPosition({bound, 4});
    sky.game.Step();
    EXPECT_FLOAT_EQ(sky.cloud->Position().x, bound) << "standing on the bound is not past it";
    c.speed = speed;
    // This frame carries the cloud 1/60 of a unit past the bound and wraps it. It lands exactly on
    // the other bound, so the overshoot is dropped and not carried over.
    sky.game.Step();
    EXPECT_FLOAT_EQ(sky.cloud->Position().x, other) << speed;
    EXPECT_FLOAT_EQ(sky.cloud->Position().y, 4);
    sky.game.Step();
    EXPECT_NEAR(sky.cloud->Position().x, other + speed / 60.0f, 1e-4) << "drifts on from there";
  }
}

TEST(CloudsMovingTest, WithoutACameraTheCloudSaysSoAndStaysStill) {
  TestGame game;
  // The scene leaves out the camera on purpose. The component must log the lack and switch itself
  // off, which is why ten frames leave the cloud at 2.
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Cloud", "position": [2, 4], "components": [{"type": "CloudsMoving"}]}]})"));
  game.Step(10);
  EXPECT_TRUE(game.log().Contains("Main camera not found"));
  EXPECT_FALSE(game.Find("Cloud")->GetComponent<CloudsMoving>()->enabled());
  EXPECT_FLOAT_EQ(game.Find("Cloud")->Position().x, 2);
}

// Only x and y of the three-part offset count: (3 + 0.5, 1 + 1.2) gives (3.5, 2.2), and the -7
// leaves no trace. The second move shows that the offset is kept from the target and not added
// again to the follower's last place.
TEST(FollowThePlayerTest, KeepsTheOffsetFromTheTargetIgnoringItsDepth) {
  TestGame game;
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Ninja", "position": [3, 1]},
    {"name": "Glow", "components": [{"type": "FollowThePlayer", "targetToFollow": "Ninja", "offset": [0.5, 1.2, -7]}]}]})"));
  game.Step();
  EXPECT_EQ(game.Find("Glow")->Position(), Vec2(3.5f, 2.2f));
  game.Find("Ninja")->SetPosition({-4, 0});
  game.Step();
  EXPECT_EQ(game.Find("Glow")->Position(), Vec2(-3.5f, 1.2f));
}

TEST(CameraShakeTest, AnImpulseShakesTheCameraAndWithoutASourceNothingHappens) {
  TestGame game;
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraFollow"},
       {"type": "CameraImpulseSource"}, {"type": "CameraShake"}]},
    {"name": "Loose", "components": [{"type": "CameraShake"}]}]})"));
  game.Step();
  Camera* camera = Camera::Main(game.engine());
  // Loose has a shake but no impulse source on its entity, so its call must leave the camera at
  // rest. It goes first, since after a real impulse the offset could no longer tell the two apart.
  game.Find("Loose")->GetComponent<CameraShake>()->GenerateImpulse();
  game.Step();
  EXPECT_EQ(camera->shakeOffset, Vec2{});
  game.Find("Main Camera")->GetComponent<CameraShake>()->GenerateImpulse();
  // The largest swing on either axis over ten frames is kept, because a shaking offset can be near
  // zero in any single frame.
  float biggest = 0;
  for (int i = 0; i < 10; ++i) {
    game.Step();
    biggest = std::max(biggest, std::max(std::abs(camera->shakeOffset.x), std::abs(camera->shakeOffset.y)));
  }
  EXPECT_GT(biggest, 0.0f);
  EXPECT_LE(biggest, 0.2f + 1e-4f) << "force 0.2 with the default amplitude";
  game.StepSeconds(1);
  EXPECT_EQ(camera->shakeOffset, Vec2{}) << "the shake dies out";
}

// Two scenes, both checked straight after loading with no step in between. In the first the
// confiner sits on a child and has no points; in the second it sits beside the manager and brings
// its own.
TEST(LensrigManagerTest, TheConfinerTakesTheBackgroundOutlineUnlessScenesGaveItOne) {
  const std::string background = R"({"name": "Platform Background", "position": [10, 2], "components": [
      {"type": "PolygonCollider", "isTrigger": true, "points": [[0, 0], [40, 0], [40, 12], [0, 12]]}]})";
  {
    TestGame game;
    ASSERT_TRUE(game.LoadScene(R"({"entities": [)" + background + R"(,
      {"name": "Lensrig", "components": [{"type": "LensrigManager"}], "children": [
        {"name": "Camera Rig", "components": [{"type": "CameraConfiner"}]}]}]})"));
    const auto& points = game.Find("Camera Rig")->GetComponent<CameraConfiner>()->points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], Vec2(10, 2)) << "in world units";
    // The collider's points are local, so the entity's position is added: (40, 12) + (10, 2) =
    // (50, 14).
    EXPECT_EQ(points[2], Vec2(50, 14));
  }
  {
    TestGame game;
    ASSERT_TRUE(game.LoadScene(R"({"entities": [)" + background + R"(,
      {"name": "Lensrig", "components": [{"type": "LensrigManager"},
        {"type": "CameraConfiner", "points": [[0, 0], [5, 0], [5, 5]]}]}]})"));
    // Had the background's outline replaced the scene's own points, this one would be (50, 2).
    EXPECT_EQ(game.Find("Lensrig")->GetComponent<CameraConfiner>()->points[1], Vec2(5, 0));
  }
}

}  // namespace
}  // namespace kb
