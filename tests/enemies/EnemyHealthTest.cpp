// Enemy hit points through the real runtime: knockback along the ninja's facing, the
// red flash, the one death per enemy with its notification and hook, and the body that
// lies three seconds of game time before it goes.

#include <gtest/gtest.h>

#include <cstdint>

#include "enemies/EnemyFixture.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"

namespace kb {
namespace {

using test::EnemyFixture;

// A floating dummy (no gravity) far from the ninja, so only the hits move it.
std::string Dummy(int maxHealth, const std::string& throwForce = "[3, 2]", const std::string& extra = "") {
  // Both hooks point at the "Probe" entity that the fixture puts in each scene. The sprite's tint
  // is deliberately not white, so a flash that restored plain white would show up as a failure.
  // The trigger circle sits beside the solid box so that a test can tell which colliders death
  // switches off. `throwForce` is pasted in as JSON text, so it must be a bracketed pair.
  return R"({"name": "Dummy", "layer": "Enemy", "position": [20, 3], "components": [
      {"type": "PhysicsBody", "gravityScale": 0, "freezeRotation": true},
      {"type": "BoxCollider", "size": [0.7, 1.4]},
      {"type": "CircleCollider", "radius": 0.3, "isTrigger": true},
      {"type": "SpriteRenderer", "sprite": "sprites/enemies.json#idle_0", "color": [0.5, 0.8, 1, 1]},
      {"type": "EnemyHealth", "maxHealth": )" +
         std::to_string(maxHealth) + R"(, "throwForce": )" + throwForce + R"(,
       "OnTakeDamage": [{"entity": "Probe", "component": "EnemyHookProbe", "op": "Hit"}],
       "OnDeath": [{"entity": "Probe", "component": "EnemyHookProbe", "op": "Died"}]})" +
         extra + "]}";
}

// `velocity` is what the body should have right after the hit, with no frame stepped in between.
// The death blow triples the horizontal part of the throw force only: [3, 2] becomes 9 across and
// still 2 up, and facing left flips just the sign of the first.
struct KnockCase {
  const char* name;
  float facing;
  int damage;  // 5 leaves the dummy alive, 50 kills it
  Vec2 velocity;
};

class EnemyKnockbackTest : public ::testing::TestWithParam<KnockCase> {};

TEST_P(EnemyKnockbackTest, FollowsTheNinjasFacingAndTheDeathKnockMultiplies) {
  const KnockCase& c = GetParam();
  EnemyFixture f(Dummy(20));
  f.FacePlayer(c.facing);
  f.Get<EnemyHealth>("Dummy")->GetDamage(c.damage);
  const Vec2 v = f.Get<PhysicsBody>("Dummy")->Velocity();
  EXPECT_FLOAT_EQ(v.x, c.velocity.x);
  EXPECT_FLOAT_EQ(v.y, c.velocity.y);
  EXPECT_FLOAT_EQ(f.Get<EnemyHealth>("Dummy")->playerFacing, c.facing);
}

INSTANTIATE_TEST_SUITE_P(ThrowForce3By2, EnemyKnockbackTest,
                         ::testing::Values(KnockCase{"HitFacingRight", 1, 5, {3, 2}},
                                           KnockCase{"KillFacingRight", 1, 50, {9, 2}},
                                           KnockCase{"HitFacingLeft", -1, 5, {-3, 2}},
                                           KnockCase{"KillFacingLeft", -1, 50, {-9, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyHealthTest, TheDefaultThrowForceStopsTheEnemyDead) {
  EnemyFixture f(Dummy(20, "[0, 0]"));
  auto* body = f.Get<PhysicsBody>("Dummy");
  // The order matters: 5 leaves the dummy at 15, then 50 kills it. A killing blow first would make
  // the second hit an ignored one, and the velocity set before it would stay.
  for (int damage : {5, 50}) {
    body->SetVelocity({4, -1});
    f.Get<EnemyHealth>("Dummy")->GetDamage(damage);
    EXPECT_EQ(body->Velocity(), (Vec2{0, 0})) << damage;
  }
}

TEST(EnemyHealthTest, TheKnockbackTakesTheFacingAtTheMomentOfTheHit) {
  EnemyFixture f(Dummy(20));
  auto* health = f.Get<EnemyHealth>("Dummy");
  f.FacePlayer(1);
  health->GetDamage(1);
  f.FacePlayer(-1);  // a shuriken thrown rightwards lands after the ninja turned round
  health->GetDamage(1);
  // The second knock replaces the first. If they were added, +3 and -3 would cancel to 0.
  EXPECT_FLOAT_EQ(f.Get<PhysicsBody>("Dummy")->Velocity().x, -3.0f);
}

TEST(EnemyHealthTest, AnOverkillEndsBelowZeroAndDiesOnceASecondHitIsIgnored) {
  EnemyFixture f(Dummy(10));
  int notified = 0;
  int alreadyDead = 0;
  auto* health = f.Get<EnemyHealth>("Dummy");
  // Only the address of `key` is used, to name this listener when it is removed.
  const int key = 0;
  EnemyHealth::OnEnemyDeath().Add([&] {
    ++notified;
    // Records whether the alive flag was already cleared when the listener ran. Code that reacts
    // to the death may rely on the enemy still reading as alive at that point.
    if (!health->isEnemyAlive) ++alreadyDead;
  }, &key);
  health->GetDamage(25);
  health->GetDamage(25);  // same frame, before the body starts to go
  // The event is reached through the class, not through this enemy, and the listener captures
  // locals by reference. It has to be removed before the test returns, or a later death could call
  // into variables that are gone.
  EnemyHealth::OnEnemyDeath().RemoveKey(&key);

  // 10 - 25 = -15, not clamped to zero. Had the second blow counted, this would be -40.
  EXPECT_EQ(health->GetCurrentHealth(), -15);
  EXPECT_FALSE(health->IsEnemyAlive());
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(alreadyDead, 0) << "listeners hear of the death while the enemy still reads as alive";
  EXPECT_EQ(f.probe->deaths, 1);
  // The killing blow fires the damage hook as well as the death hook; the ignored one fires
  // neither.
  EXPECT_EQ(f.probe->hits, 1);
}

struct DamageCase {
  const char* name;
  int damage;
  int health;
};

class EnemyOddDamageTest : public ::testing::TestWithParam<DamageCase> {};

// The amount does not decide whether a hit happened: the hook, the flash and the knock all follow
// even when no health is lost.
TEST_P(EnemyOddDamageTest, StillCountsAsAHit) {
  EnemyFixture f(Dummy(20));
  auto* health = f.Get<EnemyHealth>("Dummy");
  auto* sprite = f.Get<SpriteRenderer>("Dummy");
  health->GetDamage(GetParam().damage);
  EXPECT_EQ(health->currentHealth, GetParam().health);
  EXPECT_TRUE(health->isEnemyAlive);
  EXPECT_EQ(f.probe->hits, 1);
  EXPECT_EQ(sprite->GetColor(), Color::Red());
  EXPECT_FLOAT_EQ(f.Get<PhysicsBody>("Dummy")->Velocity().x, 3.0f);
}

// A negative blow heals without regard to the maximum: 20 + 15 = 35 on a dummy of 20. Subtracting
// INT32_MIN would overflow, so the result stops at INT32_MAX.
INSTANTIATE_TEST_SUITE_P(Values, EnemyOddDamageTest,
                         ::testing::Values(DamageCase{"Zero", 0, 20}, DamageCase{"Negative", -15, 35},
                                           DamageCase{"MostNegative", INT32_MIN, INT32_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyHealthTest, TheFlashLastsItsDurationAndRestoresTheSpritesOwnColour) {
  EnemyFixture f(Dummy(20));
  auto* sprite = f.Get<SpriteRenderer>("Dummy");
  const Color normal{0.5f, 0.8f, 1.0f, 1.0f};
  f.Get<EnemyHealth>("Dummy")->GetDamage(1);
  f.Step(3);
  // This hit lands while the sprite is red. Were red taken for the normal colour here, the sprite
  // would never get its tint back.
  f.Get<EnemyHealth>("Dummy")->GetDamage(1);  // overlapping flashes
  EXPECT_EQ(sprite->GetColor(), Color::Red());
  f.Step(5);  // 0.13 s: the first flash is over, the second still shows
  EXPECT_EQ(sprite->GetColor(), normal);
  f.Step(3);
  // Eight frames after the second hit its own flash has run out too, and its end leaves the colour
  // as it was.
  EXPECT_EQ(sprite->GetColor(), normal);
}

TEST(EnemyHealthTest, SetHealthChangesTheMaximumOnly) {
  EnemyFixture f(Dummy(20));
  auto* health = f.Get<EnemyHealth>("Dummy");
  health->SetHealth(50);
  EXPECT_EQ(health->GetMaxHealth(), 50);
  // The fixture's first frame has already set current health to 20, so a later raise of the
  // maximum does not heal.
  EXPECT_EQ(health->GetCurrentHealth(), 20);
}

TEST(EnemyHealthTest, TheBodyLiesWithOnlyItsBoxForThreeSecondsOfGameTime) {
  EnemyFixture f(Dummy(10));
  auto* health = f.Get<EnemyHealth>("Dummy");
  health->GetDamage(10);
  EXPECT_TRUE(f.Get<BoxCollider>("Dummy")->enabled());
  // The trigger goes within the same call as the killing blow, before any frame is stepped.
  EXPECT_FALSE(f.Get<CircleCollider>("Dummy")->enabled());
  // 2.9 s and then 3.1 s in total bracket the three-second wait from both sides.
  f.game.StepSeconds(2.9f);
  ASSERT_NE(f.game.Find("Dummy"), nullptr);
  f.game.StepSeconds(0.2f);
  EXPECT_EQ(f.game.Find("Dummy"), nullptr);
}

TEST(EnemyHealthTest, DuringASlowdownTheBodyLiesLongerInRealTime) {
  EnemyFixture f(Dummy(10));
  f.game->SetTimeScale(0.3f);
  f.Get<EnemyHealth>("Dummy")->GetDamage(10);
  // Steps are counted in real time, so at a scale of 0.3 the three seconds take 10. After 9.8 s
  // only 2.94 s of game time have passed; after 10.2 s it is 3.06.
  f.game.StepSeconds(9.8f);
  ASSERT_NE(f.game.Find("Dummy"), nullptr);
  f.game.StepSeconds(0.4f);
  EXPECT_EQ(f.game.Find("Dummy"), nullptr);
}

TEST(EnemyHealthTest, TheParentObjectGoesWithEverythingInIt) {
  EnemyFixture f(R"({"name": "Squad", "children": [)" + Dummy(10, "[0, 0]") + R"(, {"name": "Banner"}]})");
  auto* health = f.Get<EnemyHealth>("Dummy");
  // With a parent object set, the removal takes that entity instead of the dummy alone. "Banner"
  // is a sibling that was never hit, so its going shows that the whole group was removed.
  health->enemyParentObject = f.game.Find("Squad");
  health->GetDamage(10);
  f.game.StepSeconds(3.1f);
  EXPECT_EQ(f.game.Find("Squad"), nullptr);
  EXPECT_EQ(f.game.Find("Banner"), nullptr);
}

TEST(EnemyHealthTest, TheSwordsmanPlaysItsDeathClip) {
  EnemyFixture f(R"({"template": "templates/enemy_swordsman.json", "position": [20, 0.75]})");
  f.Step();
  f.Get<EnemyHealth>("Swordsman")->GetDamage(1000);
  // The state is read two frames after the blow, which gives the animator time to act on the
  // death.
  f.Step(2);
  EXPECT_EQ(f.Get<Animator>("Swordsman")->CurrentStateName(), "Death");
}

}  // namespace
}  // namespace kb
