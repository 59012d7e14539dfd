// Bodies at rest: Box2D puts them to sleep and the physics service stops syncing them,
// but whatever game code does to a sleeping body's entity still reaches Box2D, wakes
// it, and starts the contacts it should; trigger areas on static or sleeping bodies
// still hear what passes through them.

#include <cmath>
#include <limits>

#include "platform/physics/DistanceJoint.h"
#include "platform/physics/PhysicsFixture.h"

namespace kb::test {
namespace {

class SleepingBodyTest : public PhysicsTest {};

constexpr float kAnywhere = std::numeric_limits<float>::quiet_NaN();

struct SleeperCase {
  const char* what;
  void (*act)(Entity& crate, Entity& cart, Engine& engine);
  Vec2 bodyAt;                // where Box2D has the body one step later (NaN: not checked)
  const char* heard;          // a contact hook the crate gets in that step (nullptr: none)
  const char* layer = "Default";
  Vec2 offset;                // of the crate's box from its body
  float degrees = 0.0f;       // how Box2D has the body turned one step later
};

TEST_F(SleepingBodyTest, WhatGameCodeDoesToASleepingBodyReachesBox2DAndWakesIt) {
  const SleeperCase cases[] = {
      {"entity teleported into an area", [](Entity& crate, Entity&, Engine&) { crate.SetPosition({8, 0.5f}); },
       {8, 0.5f}, "enter Zone"},
      {"body teleported into an area",
       [](Entity& crate, Entity&, Engine&) { crate.GetComponent<PhysicsBody>()->SetPosition({8, 0.5f}); }, {8, 0.5f},
       "enter Zone"},
      {"the parent carries it into an area", [](Entity&, Entity& cart, Engine&) { cart.SetPosition({8, 0}); },
       {8, 0.5f}, "enter Zone"},
      {"turned round: the box offset to the right swings into the wall",
       [](Entity& crate, Entity&, Engine&) { crate.SetLocalScale({-1, 1, 1}); }, {kAnywhere, kAnywhere},
       "begin Wall", "Default", {1.5f, 0}},
      {"turned on the spot", [](Entity& crate, Entity&, Engine&) { crate.SetRotation(30); }, {0, kAnywhere},
       nullptr, "Default", {}, 30},
      {"moved while its body was off, then switched on",
       [](Entity& crate, Entity&, Engine&) {
         crate.GetComponent<PhysicsBody>()->SetEnabled(false);
         crate.SetPosition({8, 0.5f});
         crate.GetComponent<PhysicsBody>()->SetEnabled(true);
       },
       {8, 0.5f}, "enter Zone"},
      {"moved while deactivated, then activated",
       [](Entity& crate, Entity&, Engine&) {
         crate.SetActive(false);
         crate.SetPosition({8, 0.5f});
         crate.SetActive(true);
       },
       {8, 0.5f}, "enter Zone"},
      {"its collider switched off and on inside an area",
       [](Entity& crate, Entity&, Engine&) {
         crate.GetComponent<Collider>()->SetEnabled(false);
         crate.GetComponent<Collider>()->SetEnabled(true);
       },
       {0, 0.5f}, "enter Guard"},
      {"a layer the guard's area hears", [](Entity& crate, Entity&, Engine& en) { crate.SetLayer(en.project().LayerIndex("Player")); },
       {0, 0.5f}, "enter Guard", "PlayerStealth"},
      {"its box grown into the wall",
       [](Entity& crate, Entity&, Engine&) { crate.GetComponent<BoxCollider>()->SetSize({4, 1}); },
       {kAnywhere, kAnywhere}, "begin Wall"},
      {"gravity scale set", [](Entity& crate, Entity&, Engine&) { crate.GetComponent<PhysicsBody>()->SetGravityScale(-1); },
       {kAnywhere, kAnywhere}, nullptr},
  };
  for (const SleeperCase& c : cases) {
    SCOPED_TRACE(c.what);
    Entity& floor = Box("Floor", {0, -0.5f}, {40, 1}, "Ground");
    Entity& wall = Box("Wall", {-2.2f, 1.5f}, {1, 3}, "Ground");
    Entity& zone = Box("Zone", {8, 0.5f}, {2, 2}, "Trigger", true);
    Entity& guard = Box("Guard", {0, 0.5f}, {3, 2}, "Enemy", true);
    Entity& cart = Make("Cart", {0, 0});
    Entity& crate = Body("Crate", {c.offset.x * -1.0f, 0.5f}, {1, 1}, c.layer);
    crate.GetComponent<BoxCollider>()->SetOffset(c.offset);
    crate.SetParent(&cart);
    ContactLog& log = Record(crate);
    Step(120);
    ASSERT_TRUE(BodyOf(crate).IsSleeping()) << "at rest long enough to sleep";
    ASSERT_NEAR(crate.Position().x, -c.offset.x, 1e-3f);
    log.events.clear();

    c.act(crate, cart, engine());
    Step();
    EXPECT_FALSE(BodyOf(crate).IsSleeping()) << "woken";
    if (!std::isnan(c.bodyAt.x)) {
      EXPECT_NEAR(BodyOf(crate).Position().x, c.bodyAt.x, 0.05f) << "Box2D has it there";
      EXPECT_NEAR(crate.Position().x, c.bodyAt.x, 0.05f) << "and the entity with it";
    }
    if (!std::isnan(c.bodyAt.y)) {
      EXPECT_NEAR(BodyOf(crate).Position().y, c.bodyAt.y, 0.05f);
    }
    EXPECT_NEAR(BodyOf(crate).Rotation(), c.degrees, 0.01f);
    if (c.heard) {
      EXPECT_EQ(log.Count(c.heard), 1) << "contact begun";
    }

    for (Entity* e : {&floor, &wall, &zone, &guard, &cart}) engine().Remove(*e);
    Step();
  }
}

TEST_F(SleepingBodyTest, AFieldWrittenOnASleepingBodyTakesEffectWhenItWakes) {
  Box("Floor", {0, -0.5f}, {10, 1}, "Ground");
  Entity& crate = Body("Crate", {0, 0.5f}, {1, 1});
  Step(120);
  ASSERT_TRUE(BodyOf(crate).IsSleeping());
  const Vec2 resting = crate.Position();
  BodyOf(crate).gravityScale = -1.0f;
  Step(10);
  EXPECT_TRUE(BodyOf(crate).IsSleeping()) << "nothing woke it";
  EXPECT_EQ(crate.Position(), resting);
  BodyOf(crate).WakeUp();
  Step();
  EXPECT_GT(BodyOf(crate).Velocity().y, 0.0f) << "falls upward";
  Step(30);
  EXPECT_GT(crate.Position().y, 2.0f);
}

struct WokenByTheWorldCase {
  const char* what;
  bool tied;         // the crate hangs on to the other body by a rope instead of resting on it
  void (*act)(Entity& other);
};

// The crate is not touched by game code: Box2D wakes it through what it rests on or is
// tied to, and its entity must follow its body all the same.
TEST_F(SleepingBodyTest, ABodyWokenByTheWorldMovesItsEntity) {
  const WokenByTheWorldCase cases[] = {
      {"what it rests on is taken away", false, [](Entity& other) { other.SetPosition({30, 0.25f}); }},
      {"what it rests on is pushed", false,
       [](Entity& other) { other.GetComponent<PhysicsBody>()->AddImpulse({20, 0}); }},
      {"what it is tied to is pushed", true,
       [](Entity& other) { other.GetComponent<PhysicsBody>()->AddImpulse({-20, 0}); }},
  };
  for (const WokenByTheWorldCase& c : cases) {
    SCOPED_TRACE(c.what);
    Entity& floor = Box("Floor", {0, -0.5f}, {80, 1}, "Ground");
    Entity& plank = Body("Plank", {0, 0.25f}, {4, 0.5f});
    BodyOf(plank).SetMass(5);
    Entity& crate = Body("Crate", c.tied ? Vec2{3, 0.5f} : Vec2{0, 1.0f}, {1, 1});
    if (c.tied) {
      auto& rope = crate.AddComponent<DistanceJoint>();
      rope.connectedBody = &BodyOf(plank);
      rope.maxDistanceOnly = true;
      rope.SetDistance(3.0f);
    }
    Step(150);
    ASSERT_TRUE(BodyOf(crate).IsSleeping());
    ASSERT_TRUE(BodyOf(plank).IsSleeping());
    const Vec2 before = crate.Position();

    c.act(plank);
    int behind = 0;  // steps after which the entity was not where its body is
    for (int i = 0; i < 30; ++i) {
      Step();
      behind += !(crate.Position() == BodyOf(crate).Position());
    }
    EXPECT_GT(Vec2::Distance(crate.Position(), before), 0.2f) << "it moved";
    EXPECT_EQ(behind, 0) << "and the entity with it, every step";

    for (Entity* e : {&floor, &plank, &crate}) engine().Remove(*e);
    Step();
  }
}

// A runner flies level through an area of its own on the ground and the area a
// sleeping crate carries on a child; neither wakes the crate.
TEST_F(SleepingBodyTest, AreasOnStaticAndSleepingBodiesHearWhatPassesThrough) {
  Box("Floor", {0, -0.5f}, {40, 1}, "Ground");
  Entity& gate = Box("Gate", {3, 0.5f}, {1, 2}, "Trigger", true);
  Entity& crate = Body("Crate", {8, 0.5f}, {1, 1});
  Entity& aura = Make("Aura", {8, 0.5f});
  aura.SetParent(&crate);
  auto& auraBox = aura.AddComponent<BoxCollider>();
  auraBox.size = {2, 2};
  auraBox.SetTrigger(true);
  ContactLog& gateLog = Record(gate);
  ContactLog& auraLog = Record(aura);
  Step(120);
  ASSERT_TRUE(BodyOf(crate).IsSleeping());
  gateLog.events.clear();
  auraLog.events.clear();

  Entity& runner = Body("Runner", {0, 1.3f}, {0.4f, 0.4f}, "Player", 0.0f);
  ContactLog& runnerLog = Record(runner);
  for (int i = 0; i < 150; ++i) {
    BodyOf(runner).SetVelocity({6, 0});
    Step();
  }
  ASSERT_GT(runner.Position().x, 12.0f) << "passed both";
  for (ContactLog* area : {&gateLog, &auraLog}) {
    std::vector<std::string> runner;
    for (const std::string& e : area->events)
      if (e.ends_with(" Runner") && !e.starts_with("stay")) runner.push_back(e);
    EXPECT_EQ(runner, (std::vector<std::string>{"enter Runner", "leave Runner"}));
    EXPECT_GT(area->Count("stay Runner"), 5);
  }
  EXPECT_EQ(runnerLog.Count("enter Gate"), 1);
  EXPECT_EQ(runnerLog.Count("enter Aura"), 1);
  EXPECT_TRUE(BodyOf(crate).IsSleeping()) << "areas wake nothing";
}

}  // namespace
}  // namespace kb::test
