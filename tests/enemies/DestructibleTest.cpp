// Breakable objects: hit points, the hit and break sounds in order, the flash, the knock
// along the ninja's facing, the removal at the end of the frame and the debris; and the
// shots that break them.

#include <gtest/gtest.h>

#include <cstdint>

#include "enemies/Bullet.h"
#include "enemies/Destructible.h"
#include "enemies/EnemyHealth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/PhysicsBody.h"
#include "player/CombatFixture.h"

namespace kb {
namespace {

using test::CombatFixture;

const char* kCrate = R"({"name": "Crate", "template": "templates/crate.json", "position": [3, 0],
  "overrides": {"Destructible": {"maxHealth": 3, "throwForce": [2, 3]}}})";

TEST(DestructibleTest, AHitOf2On3LeavesOneAndASecondBreaksItAtTheEndOfTheFrame) {
  CombatFixture f(kCrate);
  Destructible* crate = f.Get<Destructible>("Crate");
  SpriteRenderer* sprite = f.Get<SpriteRenderer>("Crate");
  const Color normal = sprite->color;

  crate->GetDamage(2);
  EXPECT_EQ(crate->health, 1);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{14}));
  EXPECT_EQ(sprite->color, crate->colorHit);
  f.game.StepSeconds(0.15f);
  EXPECT_EQ(sprite->color, normal);
  ASSERT_NE(f.game.Find("Crate"), nullptr);

  Ref<Entity> entity(f.game.Find("Crate"));
  crate->GetDamage(2);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{14, 14, 15}));
  ASSERT_TRUE(entity);  // still there for the rest of the frame
  EXPECT_TRUE(entity->IsRemoved());
  f.Step();
  EXPECT_FALSE(entity);
  EXPECT_NE(f.game.Find("Crate Debris"), nullptr);
  f.game.StepSeconds(1.5f);
  EXPECT_EQ(f.game.Find("Crate Debris"), nullptr);  // the pieces clear away
}

// Each hit flashes for its own duration, and the end of any flash brings the colour back:
// a second hit while the first still shows is over as soon as the first flash is.
TEST(DestructibleTest, OverlappingFlashesEndWithTheFirst) {
  CombatFixture f(R"({"name": "Crate", "template": "templates/crate.json", "position": [3, 0],
    "overrides": {"Destructible": {"maxHealth": 10}}})");
  Destructible* crate = f.Get<Destructible>("Crate");
  SpriteRenderer* sprite = f.Get<SpriteRenderer>("Crate");
  const Color normal = sprite->color;
  crate->GetDamage(1);
  f.Step(3);
  crate->GetDamage(1);
  EXPECT_EQ(sprite->color, crate->colorHit);
  f.Step(5);  // 0.13 s after the first hit, 0.08 s after the second
  EXPECT_EQ(sprite->color, normal);
  f.Step(3);
  EXPECT_EQ(sprite->color, normal);
}

// Two killing blows before the removal: both run in full (two breaking sounds), but the
// object breaks into one heap of pieces.
TEST(DestructibleTest, TwoKillingHitsInOneFramePlayTheBreakTwiceAndLeaveOneBurst) {
  CombatFixture f(kCrate);
  Destructible* crate = f.Get<Destructible>("Crate");
  crate->GetDamage(5);
  crate->GetDamage(5);
  EXPECT_EQ(crate->health, -7);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{14, 15, 14, 15}));
  f.Step();
  EXPECT_EQ(f.game.Find("Crate"), nullptr);
  int bursts = 0;
  for (const auto& e : f.game->entities())
    if (e->name() == "Crate Debris" && !e->IsRemoved()) ++bursts;
  EXPECT_EQ(bursts, 1);
}

// Health may fall below zero and a negative blow heals, but the arithmetic never wraps
// round: a huge heal leaves the crate standing at the top, two huge blows at the bottom.
TEST(DestructibleTest, HealthStopsAtTheIntegerLimits) {
  CombatFixture f(kCrate);
  Destructible* crate = f.Get<Destructible>("Crate");
  crate->GetDamage(INT32_MIN);
  EXPECT_EQ(crate->health, INT32_MAX);
  EXPECT_FALSE(f.game.Find("Crate")->IsRemoved());
  crate->GetDamage(INT32_MAX);
  crate->GetDamage(INT32_MAX);
  crate->GetDamage(INT32_MAX);
  EXPECT_EQ(crate->health, INT32_MIN);
  EXPECT_TRUE(f.game.Find("Crate")->IsRemoved());
}

struct KnockCase {
  const char* name;
  float facing;   // the ninja's at the moment of the hit
  Vec2 force;     // the crate's throwForce
  Vec2 velocity;  // the crate's right after the hit
};

class KnockTest : public ::testing::TestWithParam<KnockCase> {};

// The crate stands to the ninja's right; the knock follows where the ninja faces, not
// the side the blow came from, and replaces whatever the crate was doing.
TEST_P(KnockTest, TheKnockFollowsTheFacingAtTheHit) {
  const KnockCase& c = GetParam();
  CombatFixture f(R"({"name": "Crate", "template": "templates/crate.json", "position": [3, 0],
    "overrides": {"Destructible": {"maxHealth": 10, "throwForce": [)" +
                  std::to_string(c.force.x) + "," + std::to_string(c.force.y) + "]}}}");
  PhysicsBody* body = f.Get<PhysicsBody>("Crate");
  body->SetVelocity({5.0f, 1.0f});
  f.Face(c.facing);
  f.Get<Destructible>("Crate")->GetDamage(1);
  EXPECT_FLOAT_EQ(body->Velocity().x, c.velocity.x);
  EXPECT_FLOAT_EQ(body->Velocity().y, c.velocity.y);
}

INSTANTIATE_TEST_SUITE_P(Knocks, KnockTest,
                         ::testing::Values(KnockCase{"FacingRight", 1, {2, 3}, {2, 3}},
                                           KnockCase{"FacingLeft", -1, {2, 3}, {-2, 3}},
                                           KnockCase{"NoForceStopsItDead", 1, {0, 0}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shot is given gravity of its own: the course stays level all the same.
TEST(BulletTest, AShotFliesTheWayTheNinjaFacedOnItsFirstFrameOnALevelCourse) {
  CombatFixture f;
  f.Face(-1.0f);
  Entity* shot = f.game->Instantiate("templates/bullet.json", {-2.0f, 1.5f});
  ASSERT_NE(shot, nullptr);
  PhysicsBody* body = shot->GetComponent<PhysicsBody>();
  body->SetGravityScale(1.0f);
  f.Step();
  f.Face(1.0f);  // turning round does not steer the shot
  for (int frame = 0; frame < 20; ++frame) {
    f.Step();
    EXPECT_FLOAT_EQ(body->Velocity().x, -14.0f);
    EXPECT_FLOAT_EQ(body->Velocity().y, 0.0f);
  }
  // Free fall would have taken it 1.5 units down by now; it sags by one step's pull at most.
  EXPECT_GT(shot->Position().y, 1.3f);
  EXPECT_LT(shot->Position().x, -5.0f);
}

struct ImpactCase {
  const char* name;
  const char* target;  // an entity in the shot's path at x = 3
};

class BulletImpactTest : public ::testing::TestWithParam<ImpactCase> {};

// A wall or an enemy in the way: the impact sounds and leaves its effect, the shot goes,
// and nobody is hurt.
TEST_P(BulletImpactTest, AShotOnAWallOrAnEnemyEndsThereAndHurtsNoOne) {
  CombatFixture f(std::string(GetParam().target) + R"(,
    {"name": "Hit Sound", "components": [{"type": "AudioSource"}]},
    {"name": "Shot", "template": "templates/bullet.json", "position": [1, 0.7]})");
  EnemyHealth* enemy = f.Get<EnemyHealth>("Target");
  const int voicesBefore = f.game->audio->ActiveVoiceCount();
  for (int frame = 0; frame < 60 && f.game.Find("Shot"); ++frame) f.Step();
  EXPECT_EQ(f.game.Find("Shot"), nullptr);
  EXPECT_GT(f.game->audio->ActiveVoiceCount(), voicesBefore);  // the impact on "Hit Sound"
  ASSERT_NE(f.game.Find("Bullet Impact"), nullptr);
  EXPECT_NEAR(f.game.Find("Bullet Impact")->Position().x, 3.0f, 0.8f);
  if (enemy) {
    EXPECT_EQ(enemy->currentHealth, enemy->maxHealth);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BulletImpactTest,
    ::testing::Values(ImpactCase{"Wall", R"({"name": "Target", "layer": "Ground", "position": [3, 1],
                                            "components": [{"type": "BoxCollider", "size": [0.5, 2]}]})"},
                      ImpactCase{"Enemy", R"({"name": "Target", "template": "templates/enemy_swordsman.json",
                                             "position": [3, 0.7]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BulletTest, AShotOnABreakableTakesOneHitPointAndBreaksALastOne) {
  CombatFixture f(R"({"name": "Crate", "template": "templates/crate.json", "position": [3, 0],
                      "overrides": {"Destructible": {"maxHealth": 2, "throwForce": [0, 0]}}},
                     {"name": "Shot", "template": "templates/bullet.json", "position": [2, 0.5]},
                     {"name": "Second Shot", "template": "templates/bullet.json", "position": [1, 0.5]})");
  Destructible* crate = f.Get<Destructible>("Crate");
  for (int frame = 0; frame < 30 && f.game.Find("Shot"); ++frame) f.Step();
  EXPECT_EQ(crate->health, 1);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{14}));
  for (int frame = 0; frame < 60 && f.game.Find("Crate"); ++frame) f.Step();
  EXPECT_EQ(f.game.Find("Crate"), nullptr);
  EXPECT_EQ(f.Sfx(), (std::vector<int>{14, 14, 15}));
}

TEST(BulletTest, AShotLeavingEveryCamerasViewIsRemoved) {
  CombatFixture f(R"({"name": "Shot", "template": "templates/bullet.json", "position": [4, 2]})");
  // The camera shows about 10.7 units each side of x = 0; at 14 units a second the shot
  // is out of view within a second.
  f.game.StepSeconds(0.3f);
  ASSERT_NE(f.game.Find("Shot"), nullptr);
  f.game.StepSeconds(1.0f);
  EXPECT_EQ(f.game.Find("Shot"), nullptr);
}

}  // namespace
}  // namespace kb
