// Drop-through platforms and wind zones with the real player and real physics: holding
// down on a OneWayPlatform, down and jump on every JumpingDown platform from each kind of
// device, the headwind's brake and gust, and the updraft's push per collider.

#include <gtest/gtest.h>

#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlatformEffector.h"
#include "platform/ui/UiRect.h"
#include "player/PlayerFixture.h"
#include "world/JumpingDown.h"
#include "world/OneWayPlatform.h"

namespace kb {
namespace {

std::string Platform(const std::string& name, const std::string& tmpl, float x, float y, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "template": "templates/)" + tmpl + R"(", "position": [)" + std::to_string(x) +
         ", " + std::to_string(y) + "]" + extra + "}";
}

bool Ignores(test::PlayerFixture& p, const std::string& platform) {
  const Collider& box = *p.game.Find(platform)->GetComponent<Collider>();
  bool any = false;
  for (Collider* c : p.player->GetComponents<Collider>()) any |= p.game->physics->IsIgnoringCollision(*c, box);
  return any;
}

// The ninja stands on platform A (2 units up); B is another one-way platform beside it.
struct Ledges {
  explicit Ledges(float disableTime = 0.5f)
      : p(Platform("A", "drop_platform.json", 0, 2,
                   R"(, "overrides": {"OneWayPlatform": {"disableColliderTime": )" + std::to_string(disableTime) + "}}") +
          "," + Platform("B", "drop_platform.json", 4, 2)) {
    p.body->SetPosition({0, 2.68f});
    p.Step(30);
  }
  test::PlayerFixture p;
};

TEST(PlatformsTest, HoldingDownDropsThroughThatPlatformOnlyForTheSetTime) {
  Ledges l;
  ASSERT_GT(l.p.player->Position().y, 2.3f);  // standing on A
  ASSERT_TRUE(l.p.game.Find("A")->GetComponent<OneWayPlatform>()->playerOnPlatform);
  l.p.Key(KeyCode::S, true);
  l.p.Step(2);
  l.p.Key(KeyCode::S, false);
  EXPECT_TRUE(Ignores(l.p, "A"));
  EXPECT_FALSE(Ignores(l.p, "B"));
  l.p.Step(20);
  EXPECT_LT(l.p.player->Position().y, 1.5f);  // fell through
  l.p.game.StepSeconds(0.5f);
  EXPECT_FALSE(Ignores(l.p, "A"));
}

TEST(PlatformsTest, AZeroDisableTimeRestoresCollisionsOnTheNextFrame) {
  Ledges l(0.0f);
  l.p.Key(KeyCode::S, true);
  l.p.Step();
  l.p.Key(KeyCode::S, false);
  EXPECT_TRUE(Ignores(l.p, "A"));
  l.p.Step();
  l.p.Step();
  EXPECT_FALSE(Ignores(l.p, "A"));
}

TEST(PlatformsTest, DownWithoutTouchingAPlatformLeavesItSolid) {
  test::PlayerFixture p(Platform("A", "drop_platform.json", 0, 3));
  p.Key(KeyCode::S, true);
  p.Step(5);
  EXPECT_FALSE(Ignores(p, "A"));
}

enum class Device { Keyboard, Gamepad, Touch };

const char* kPhone = R"({"name": "Phone", "components": [{"type": "Canvas"}], "children": [
  {"name": "Touch Controls", "template": "templates/touch_controls.json",
   "overrides": {"TouchControls": {"visibility": "Always"}}}]})";

Vec2 Centre(test::PlayerFixture& p, const char* path) {
  const Rect r = p.game->FindPath(path)->GetComponent<UiRect>()->ScreenRect();
  return {(r.x + r.w / 2) / 1280.0f, (r.y + r.h / 2) / 720.0f};
}

// Down held, then jump pressed, from one device.
void DownAndJump(test::PlayerFixture& p, Device device) {
  InputSystem& input = *p.game->input;
  switch (device) {
    case Device::Keyboard:
      p.Key(KeyCode::S, true);
      p.Step();
      p.Key(KeyCode::Space, true);
      break;
    case Device::Gamepad:
      input.QueueEvent(InputEvent::PadButtonChange(0, GamepadButton::DpadDown, true));
      p.Step();
      input.QueueEvent(InputEvent::PadButtonChange(0, GamepadButton::South, true));
      break;
    case Device::Touch: {
      const Vec2 knob = Centre(p, "Phone/Touch Controls/Player Controls Left/Move Stick");
      input.QueueEvent(InputEvent::Of(InputEventType::TouchDown, 1, knob.x, knob.y));
      p.Step();
      input.QueueEvent(InputEvent::Of(InputEventType::TouchMove, 1, knob.x, knob.y + 0.12f));
      p.Step();
      const Vec2 jump = Centre(p, "Phone/Touch Controls/Player Controls Right/Jump Button");
      input.QueueEvent(InputEvent::Of(InputEventType::TouchDown, 2, jump.x, jump.y));
      p.Step();  // the on-screen button reaches the pad a frame after the finger lands
      break;
    }
  }
  p.Step();
}

class JumpingDownDeviceTest : public ::testing::TestWithParam<Device> {};

// Every JumpingDown platform turns over, the one far from the ninja too; a plain
// OneWayPlatform the ninja does not touch stays as it is; all turn back after waitTime.
TEST_P(JumpingDownDeviceTest, DownAndJumpFlipsEveryJumpingDownPlatform) {
  test::PlayerFixture p(Platform("Near", "jump_down_platform.json", 0, 2) + "," +
                        Platform("Far", "jump_down_platform.json", 14, 5) + "," +
                        Platform("Other", "drop_platform.json", -8, 2) + "," + kPhone);
  p.game->input->QueueEvent(InputEvent::Of(InputEventType::PadConnect, 0));
  p.game->input->QueueEvent(InputEvent::Of(InputEventType::WindowSize, 0, 1280, 720));
  p.body->SetPosition({0, 2.68f});
  p.Step(30);
  auto offset = [&](const char* name) {
    return p.game.Find(name)->GetComponent<PlatformEffector>()->RotationalOffset();
  };
  DownAndJump(p, GetParam());
  EXPECT_EQ(offset("Near"), 180.0f);
  EXPECT_EQ(offset("Far"), 180.0f);
  EXPECT_EQ(offset("Other"), 0.0f);
  EXPECT_FALSE(Ignores(p, "Other"));
  // The same press jumps the ninja, so the ledge stays turned until that hop has come back
  // down through it: the ninja ends below the ledge, not on it again.
  p.game.StepSeconds(p.game.Find("Near")->GetComponent<JumpingDown>()->waitTime);
  EXPECT_LT(p.player->Position().y, 1.5f) << "the hop landed back on the pale ledge";
  EXPECT_EQ(offset("Near"), 0.0f);
  EXPECT_EQ(offset("Far"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Devices, JumpingDownDeviceTest,
                         ::testing::Values(Device::Keyboard, Device::Gamepad, Device::Touch),
                         [](const auto& info) {
                           return std::string(info.param == Device::Keyboard  ? "Keyboard"
                                              : info.param == Device::Gamepad ? "Gamepad"
                                                                              : "Touch");
                         });

// A weightless crate drifting through the wind, far from the ninja.
std::string Crate(float x, float y, int colliders = 1) {
  std::string c = R"({"name": "Crate", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
                  R"(], "components": [{"type": "PhysicsBody", "bodyType": "Dynamic", "gravityScale": 0, "mass": 2},
                   {"type": "BoxCollider", "size": [0.5, 0.5], "friction": 0})";
  if (colliders == 2) c += R"(, {"type": "BoxCollider", "size": [0.5, 0.5], "offset": [0, 0.6], "friction": 0})";
  return c + "]}";
}

std::string Headwind(float factor) {
  return R"({"name": "Wind", "template": "templates/wind_headwind.json", "position": [20, 0],
             "overrides": {"WindSlowing": {"slowingFactor": )" + std::to_string(factor) + "}}}";
}

TEST(WindTest, HeadwindBrakesEachStepAndLeavingGivesTheSpeedBackOnce) {
  test::PlayerFixture p(Headwind(0.5f) + "," + Crate(20, 1.5f));
  PhysicsBody* crate = p.game.Find("Crate")->GetComponent<PhysicsBody>();
  crate->SetVelocity({4, 0});
  p.Step();
  const float inside = crate->Velocity().x;
  EXPECT_LT(inside, 2.01f);
  EXPECT_GT(inside, 0.0f);
  EXPECT_GT(p.game.log().Count("rigibdoby entered"), 0);
  crate->SetPosition({30, 1.5f});
  crate->SetVelocity({3, 0});
  p.Step();
  EXPECT_NEAR(crate->Velocity().x, 6.0f, 1e-3f);  // divided by 0.5 once, as it left
  p.Step(5);
  EXPECT_NEAR(crate->Velocity().x, 6.0f, 1e-3f);
}

// A factor of 0 would divide by zero as a body leaves: it is reported as the zone loads
// and the zone does nothing.
TEST(WindTest, AHeadwindWithNoPositiveFactorIsReportedAndInert) {
  for (float factor : {0.0f, -0.5f}) {
    SCOPED_TRACE(factor);
    test::PlayerFixture p(Headwind(factor) + "," + Crate(20, 1.5f));
    EXPECT_TRUE(p.game.log().ContainsError("'WindSlowing', field 'slowingFactor'"));
    PhysicsBody* crate = p.game.Find("Crate")->GetComponent<PhysicsBody>();
    crate->SetVelocity({4, 0});
    p.Step(3);
    EXPECT_NEAR(crate->Velocity().x, 4.0f, 1e-3f);
    crate->SetPosition({30, 1.5f});
    p.Step(2);
    EXPECT_NEAR(crate->Velocity().x, 4.0f, 1e-3f);
    EXPECT_EQ(p.game.log().Count("rigibdoby entered"), 0);
  }
}

// One push per collider that enters: impulse upForce on a 2 kg body is 7.5 u/s each.
TEST(WindTest, UpdraftPushesOncePerEnteringCollider) {
  for (int colliders : {1, 2}) {
    SCOPED_TRACE(colliders);
    test::PlayerFixture p(R"({"name": "Updraft", "template": "templates/wind_updraft.json", "position": [20, 0]},)" +
                          Crate(24, 1.5f, colliders));
    PhysicsBody* crate = p.game.Find("Crate")->GetComponent<PhysicsBody>();
    crate->SetPosition({20, 1.5f});
    p.Step();
    EXPECT_NEAR(crate->Velocity().y, 7.5f * static_cast<float>(colliders), 1e-3f);
    p.Step(10);  // staying adds nothing
    EXPECT_NEAR(crate->Velocity().y, 7.5f * static_cast<float>(colliders), 1e-3f);
  }
}

}  // namespace
}  // namespace kb
