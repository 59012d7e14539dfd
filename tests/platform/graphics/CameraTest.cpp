#include <gtest/gtest.h>

#include "platform/app/Options.h"
#include "platform/app/Services.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraConfiner.h"
#include "platform/graphics/CameraFollow.h"
#include "platform/graphics/CameraImpulseSource.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SpriteRenderer.h"
#include "support/TestGame.h"

namespace kb {

// Counts the visibility hooks of its entity.
class VisibilityProbe : public Component {
 public:
  int invisible = 0;
  int visible = 0;
  void OnBecameInvisible() override { ++invisible; }
  void OnBecameVisible() override { ++visible; }
};
KB_REFLECT(VisibilityProbe) {}

namespace {

// The camera at the origin sees x -10..10, y -5.625..5.625 (640x360 at 32 px per unit).
const char* kScene = R"({"entities": [
  {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5.625},
                                         {"type": "CameraFollow", "target": "Ninja", "damping": [0, 0]},
                                         {"type": "CameraConfiner", "points": [[-30, -10], [30, -10], [30, 20], [-30, 20]]},
                                         {"type": "CameraImpulseSource"}]},
  {"name": "Ninja", "components": [{"type": "SpriteRenderer", "sprite": "sprites/ninja.json#idle_0"}]}
]})";

TEST(Camera, FollowStaysInsideTheConfiner) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(kScene));
  Entity* ninja = game.Find("Ninja");
  Entity* cam = game.Find("Main Camera");
  struct Case {
    Vec2 target;
    Vec2 expected;
  };
  const Case cases[] = {
      {{0, -8}, {0, -4.375f}},      // bottom edge: the view's bottom sits on y = -10
      {{5, 3}, {5, 3}},             // free inside
      {{100, 3}, {20, 3}},          // right edge: view's right side at x = 30
      {{-100, 50}, {-20, 14.375f}}, // top-left corner
  };
  for (const Case& c : cases) {
    ninja->SetPosition(c.target);
    game.Step();
    EXPECT_NEAR(cam->Position().x, c.expected.x, 1e-4f) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(cam->Position().y, c.expected.y, 1e-4f) << c.target.x << "," << c.target.y;
  }
}

TEST(Camera, ConfinerCentresOnSmallShapesAndPushesOutOfConcaveCorners) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Bounds", "components": [{"type": "CameraConfiner"}]}]})"));
  auto* confiner = game.Find("Bounds")->GetComponent<CameraConfiner>();
  const Vec2 half{10.0f, 5.625f};
  EXPECT_EQ(confiner->Confine({3, 4}, half), (Vec2{3, 4})) << "no shape: no limit";
  // Narrower than the view: centred in x, still clamped in y.
  confiner->SetBoundingShape({{0, 0}, {12, 0}, {12, 40}, {0, 40}});
  const Vec2 narrow = confiner->Confine({50, 100}, half);
  EXPECT_NEAR(narrow.x, 6.0f, 1e-4f);
  EXPECT_NEAR(narrow.y, 40 - 5.625f, 1e-4f);
  // Lower than the view (a phone held upright): the bottom of the shape stays at the
  // view's bottom, whatever the height asked for; more shows above.
  confiner->SetBoundingShape({{0, 0}, {80, 0}, {80, 9}, {0, 9}});
  for (float asked : {-20.0f, 4.5f, 30.0f}) EXPECT_NEAR(confiner->Confine({40, asked}, half).y, 5.625f, 1e-4f) << asked;
  // An L: a tall shaft on the left of a wide corridor. In the corridor's right part the
  // view cannot rise into the shaft's height.
  confiner->SetBoundingShape({{0, 0}, {80, 0}, {80, 12}, {22, 12}, {22, 60}, {0, 60}});
  const Vec2 corridor = confiner->Confine({60, 30}, half);
  EXPECT_NEAR(corridor.x, 60.0f, 1e-3f);
  EXPECT_NEAR(corridor.y, 12 - 5.625f, 1e-3f);
  const Vec2 shaft = confiner->Confine({11, 30}, half);
  EXPECT_NEAR(shaft.x, 11.0f, 1e-3f);
  EXPECT_NEAR(shaft.y, 30.0f, 1e-3f);
}

TEST(Camera, ScreenToWorldAndBackThroughTheLetterbox) {
  struct Case {
    int width, height;
  };
  // 16:9, wider (more world at the sides), taller (more above and below), smaller than the view.
  const Case windows[] = {{1280, 720}, {1600, 720}, {1280, 1024}, {500, 300}};
  for (const Case& w : windows) {
    test::TestGameOptions o;
    o.services = false;
    test::TestGame game(o);
    GraphicsOptions g;
    g.width = w.width;
    g.height = w.height;
    game->AddService(std::make_unique<Graphics>(game.engine(), g));
    ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Cam", "position": [4, 2],
                                    "components": [{"type": "Camera", "orthographicSize": 5.625}]}]})"));
    Camera* cam = Camera::Main(game.engine());
    ASSERT_NE(cam, nullptr);
    const Rect vp = game->graphics->GameViewport();
    // The view fills the window: no bars, whatever its shape.
    EXPECT_NEAR(vp.w / vp.h, static_cast<float>(w.width) / w.height, 0.01f) << w.width << "x" << w.height;
    EXPECT_LE(vp.x, 0.0f);
    EXPECT_LE(vp.y, 0.0f);
    // The viewport's corners are the view's corners.
    const Rect view = cam->ViewRect();
    const Vec2 topLeft = cam->ScreenToWorld({vp.x, vp.y});
    EXPECT_NEAR(topLeft.x, 4 - view.w / 2, 1e-3f);
    EXPECT_NEAR(topLeft.y, 2 + view.h / 2, 1e-3f);
    const Vec2 centre = cam->ScreenToWorld({vp.x + vp.w / 2, vp.y + vp.h / 2});
    EXPECT_NEAR(centre.x, 4.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 2.0f, 1e-3f);
    for (Vec2 p : {Vec2{0, 0}, Vec2{4.5f, -3.25f}, Vec2{-20, 40}}) {
      const Vec2 back = cam->ScreenToWorld(cam->WorldToScreen(p));
      EXPECT_NEAR(back.x, p.x, 1e-3f);
      EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
  }
}

TEST(Camera, ImpulsesShakeBrieflyAndSmallForcesShakeLittle) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(kScene));
  game.Find("Ninja")->SetPosition({0, 3});
  game.Step();
  auto* cam = game.Find("Main Camera")->GetComponent<Camera>();
  game.Find("Main Camera")->GetComponent<CameraImpulseSource>()->GenerateImpulseWithForce(0.2f);
  float largest = 0.0f;
  for (int i = 0; i < 10; ++i) {
    game.Step();
    largest = std::max(largest, cam->shakeOffset.Length());
  }
  EXPECT_GT(largest, 0.02f) << "the view moves";
  EXPECT_LE(largest, 0.2f * 1.5f) << "force 0.2 is a small shake";
  game.StepSeconds(0.5f);
  EXPECT_EQ(cam->shakeOffset, (Vec2{})) << "and it settles";
}

TEST(Camera, EntitiesGetTheInvisibleHookWhenEveryCameraLosesThem) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(R"({"entities": [
    {"name": "Cam A", "components": [{"type": "Camera"}]},
    {"name": "Cam B", "position": [40, 0], "components": [{"type": "Camera", "isMain": false}]},
    {"name": "Bullet", "components": [{"type": "SpriteRenderer", "sprite": "pickups.json#bullet"}]}
  ]})"));
  // (a broken sprite reference is reported and leaves the renderer empty)
  EXPECT_FALSE(game->LastLoadProblems().empty());
  Entity* bullet = game.Find("Bullet");
  bullet->GetComponent<SpriteRenderer>()->sprite = {};
  std::string error;
  ASSERT_TRUE(SpriteRef::Parse(game.engine(), "sprites/pickups.json#bullet", bullet->GetComponent<SpriteRenderer>()->sprite, error)) << error;
  auto& probe = bullet->AddComponent<VisibilityProbe>();
  game.Step();
  EXPECT_EQ(probe.visible, 1);
  EXPECT_EQ(probe.invisible, 0);

  struct Move {
    float x;
    int visible, invisible;
    const char* what;
  };
  const Move moves[] = {
      {10.1f, 1, 0, "still overlapping the right edge"},
      {25.0f, 1, 1, "between the two views"},
      {26.0f, 1, 1, "no repeat while unseen"},
      {40.0f, 2, 1, "the second camera sees it"},
      {80.0f, 2, 2, "gone from both"},
  };
  for (const Move& m : moves) {
    bullet->SetPosition({m.x, 0});
    game.Step();
    EXPECT_EQ(probe.visible, m.visible) << m.what;
    EXPECT_EQ(probe.invisible, m.invisible) << m.what;
  }
  // Seen again, then its only renderer is switched off: it counts as leaving the view.
  bullet->SetPosition({0, 0});
  game.Step();
  EXPECT_EQ(probe.visible, 3);
  bullet->GetComponent<SpriteRenderer>()->SetEnabled(false);
  game.Step();
  EXPECT_EQ(probe.invisible, 3);
}

}  // namespace
}  // namespace kb
