// Patrol, sight and chase of fighting enemies, and the walker that turns when a collider
// leaves its trigger, through real physics and frames of 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyFixture.h"
#include "enemies/EnemyMovement.h"
#include "enemies/EnemyMovementOnColliders.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "support/AllocationCounter.h"

namespace kb {
namespace {

using test::EnemyFixture;

// Turns a speed in units per second into the distance covered in one frame, for example 3 units
// per second into 0.05.
constexpr float kFrame = 1.0f / 60.0f;

// A fighter standing on the ground strip (or floating, with gravity 0) with the given
// movement fields; its attack reaches `reach`.
std::string Fighter(const std::string& name, Vec2 at, const std::string& movement = "", float reach = 1.0f,
                    float gravity = 1.0f) {
  // Only the part with a bounded length goes through this buffer. Since snprintf cuts off what
  // does not fit, the name must stay short, while the movement fields are appended to a string and
  // may be of any length.
  char head[256];
  std::snprintf(head, sizeof head, R"({"name": "%s", "layer": "Enemy", "position": [%g, %g], "components": [
      {"type": "PhysicsBody", "gravityScale": %g, "freezeRotation": true},)",
                name.c_str(), at.x, at.y, gravity);
  return std::string(head) + R"(
      {"type": "BoxCollider", "size": [0.7, 1.4]},
      {"type": "Animator", "controller": "animations/swordsman.json"},
      {"type": "EnemyAttack", "attackRange": )" + std::to_string(reach) + R"(, "playerLayers": ["Player"], "attackDamage": 5},
      {"type": "EnemyHealth", "maxHealth": 10},
      {"type": "EnemyMovement", "playerLayer": ["Player"])" + (movement.empty() ? "" : ", " + movement) + "}]}";
}

// The body is moved and its velocity cleared, so that speed gathered earlier does not carry into
// the frames a test measures.
void Place(Entity* e, Vec2 at) {
  e->GetComponent<PhysicsBody>()->SetPosition(at);
  e->GetComponent<PhysicsBody>()->SetVelocity({0, 0});
}
void PlacePlayer(EnemyFixture& f, Vec2 at) { Place(f.player, at); }

TEST(EnemyMovementTest, PausesAreWholeSecondsFromOneToFour) {
  std::string enemies;
  // Each enemy draws its own pause. With even draws, 40 enemies miss a given one of the four
  // values with a chance of 0.75 to the power 40, about 1 in 100000.
  for (int i = 0; i < 40; ++i) {
    if (i) enemies += ',';
    enemies += Fighter(std::string("E").append(std::to_string(i)), {50.0f + i, 0.7f});
  }
  EnemyFixture f(enemies);
  std::set<float> seen;
  for (int i = 0; i < 40; ++i) seen.insert(f.Get<EnemyMovement>(std::string("E").append(std::to_string(i)))->waitingTime);
  EXPECT_EQ(seen, (std::set<float>{1, 2, 3, 4}));
}

TEST(EnemyMovementTest, AnEnemyAtTenPausesAtFifteenAndFiveForTheSameTime) {
  EnemyFixture f(Fighter("Guard", {10, 0.7f}));
  // The player stands 30 units off, so that no chase interrupts the patrol.
  PlacePlayer(f, {40, 0.7f});
  auto* movement = f.Get<EnemyMovement>("Guard");
  auto* guard = f.game.Find("Guard");
  // The limits are checked once a frame, so a pause begins slightly beyond them. One frame's
  // travel is the unit for how far beyond is allowed.
  const float travel = movement->moveSpeed * kFrame;

  std::vector<std::pair<float, double>> pauses;  // x and game time where each pause began
  std::vector<double> ends;
  bool waiting = false;
  for (int i = 0; i < 60 * 30 && ends.size() < 3; ++i) {
    f.Step();
    // Pauses are found by the change of the flag between two frames: a rise stores place and time,
    // a fall stores the time alone. Entry i of both lists therefore belongs to the same pause.
    if (movement->isWaiting && !waiting) pauses.push_back({guard->Position().x, f.game->time().time});
    if (!movement->isWaiting && waiting) ends.push_back(f.game->time().time);
    waiting = movement->isWaiting;
  }
  ASSERT_GE(pauses.size(), 3u);
  EXPECT_GE(pauses[0].first, 15.0f);
  // The first pause lies past 15 by less than two frames of travel, and the second mirrors this at
  // 5. The third, at 15 again, shows that the enemy turned at each end.
  EXPECT_LT(pauses[0].first, 15.0f + 2 * travel);
  EXPECT_LE(pauses[1].first, 5.0f);
  EXPECT_GT(pauses[1].first, 5.0f - 2 * travel);
  EXPECT_GE(pauses[2].first, 15.0f);
  // All three pauses are compared with the same waitingTime, so it is not drawn anew for each.
  // Both ends are seen only at frame boundaries, hence a tolerance of one and a half frames.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(ends[i] - pauses[i].second, movement->waitingTime, 1.5 * kFrame) << "pause " << i;
}

TEST(EnemyMovementTest, TheChaseKeepsTheEnemysHeight) {
  // Without gravity, only the chase could change the guard's height. The ledge's top is at 2 + 0.2
  // = 2.2 and the player stands on it, its centre 1.9 above the guard's, so a chase along both
  // axes would lift the guard.
  EnemyFixture f(Fighter("Guard", {10, 1}, "", 1.0f, 0.0f) +
                 R"(, {"name": "Ledge", "layer": "Ground", "position": [12, 2], "components": [
                      {"type": "BoxCollider", "size": [2, 0.4]}]})");
  PlacePlayer(f, {12, 2.9f});
  f.Step(20);
  auto* guard = f.game.Find("Guard");
  EXPECT_TRUE(f.Get<EnemyMovement>("Guard")->isChasing);
  EXPECT_GT(guard->Position().x, 10.5f);
  EXPECT_FLOAT_EQ(guard->Position().y, 1.0f);
}

// A player position and where a single chase frame must take the guard.
struct StepCase {
  const char* name;
  Vec2 player;
  float expectedX;  // after one frame from x = 10
};

class EnemyChaseStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(EnemyChaseStepTest, MovesByChaseSpeedTimesFrameTimeOrLandsOnThePlayersX) {
  // Each player position is 2.1 above the guard, outside the attack reach of 0.5 even when the x
  // values almost agree, so the frame is spent on the chase. The ledge, with its top at 2.4, holds
  // the player up there.
  EnemyFixture f(Fighter("Guard", {10, 1}, R"("chaseSpeed": 3)", 0.5f, 0.0f) +
                 R"(, {"name": "Ledge", "layer": "Ground", "position": [10, 2.2], "components": [
                      {"type": "BoxCollider", "size": [8, 0.4]}]})");
  PlacePlayer(f, GetParam().player);
  // Putting the guard back at exactly 10 with no velocity makes the one frame that follows
  // computable.
  Place(f.game.Find("Guard"), {10, 1});
  f.Step();
  EXPECT_NEAR(f.game.Find("Guard")->Position().x, GetParam().expectedX, 1e-5f);
}

// At speed 3 a frame covers 3 / 60 = 0.05, which gives 10.05 and 9.95. In the last case the gap is
// only 0.03, so a full step would overshoot and the guard lands on the player's x instead.
INSTANTIATE_TEST_SUITE_P(Steps, EnemyChaseStepTest,
                         ::testing::Values(StepCase{"Right", {12.5f, 3.1f}, 10.05f},
                                           StepCase{"Left", {7.5f, 3.1f}, 9.95f},
                                           StepCase{"CloserThanAStep", {10.03f, 3.1f}, 10.03f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyMovementTest, APlayerInsideTheMinimumDistanceIsStruckButNotApproached) {
  // The player will be 1.2 across and 0.3 down, about 1.24 away. That is inside both the reach of
  // 1.3 and the minimum distance of 1.5, so the attack must start while the approach must not.
  EnemyFixture f(Fighter("Guard", {10, 1}, R"("minimumDistanceToPlayer": 1.5)", 1.3f, 0.0f));
  PlacePlayer(f, {11.2f, 0.7f});
  Place(f.game.Find("Guard"), {10, 1});
  f.Step(3);
  EXPECT_FLOAT_EQ(f.game.Find("Guard")->Position().x, 10.0f);
  EXPECT_TRUE(f.Get<EnemyAttack>("Guard")->isAttacking);
  EXPECT_FALSE(f.Get<EnemyMovement>("Guard")->isChasing);
  EXPECT_FALSE(f.Get<Animator>("Guard")->GetBool("isRunning"));
}

TEST(EnemyMovementTest, AHiddenNinjaIsNotSeen) {
  EnemyFixture f(Fighter("Guard", {10, 0.7f}));
  PlacePlayer(f, {12, 0.7f});
  // Only the layer changes between the two halves of the test, not the position, so the layer
  // alone decides whether the guard sees the player.
  f.player->SetLayer(f.game->project().LayerIndex("PlayerStealth"));
  f.Step(10);
  EXPECT_FALSE(f.Get<EnemyMovement>("Guard")->isChasing);
  f.player->SetLayer(f.game->project().LayerIndex("Player"));
  f.Step(2);
  EXPECT_TRUE(f.Get<EnemyMovement>("Guard")->isChasing);
}

// The placed enemies look along a line that the ground and walls stop: a ninja behind a
// wall is not seen, one with the wall behind it is, and things on other layers (a bamboo
// fence) neither hide it nor count.
struct SightCase {
  // One arrangement along the line of sight and whether the enemy must notice the ninja through
  // it.
  const char* name;
  const char* enemyTemplate;
  const char* obstacle;  // an entity between x = 10 (the enemy) and 13 (the ninja), or none
  bool seen;
};

class EnemySightTest : public ::testing::TestWithParam<SightCase> {};

TEST_P(EnemySightTest, TheGroundStopsTheLineOfSight) {
  const SightCase& c = GetParam();
  std::string scene = std::string(R"({"template": ")") + c.enemyTemplate + R"(", "name": "Guard", "position": [10, 0.95]})";
  // An empty obstacle adds nothing, not even the comma, which would otherwise leave a dangling
  // separator in the list of entities.
  if (*c.obstacle) scene += std::string(",") + c.obstacle;
  EnemyFixture f(scene);
  // Both ends of the line lie below 1, while the obstacles reach from 0 to 3, so anything standing
  // between x = 10 and 13 is bound to cross it.
  PlacePlayer(f, {13, 0.68f});
  f.Step(3);
  EXPECT_EQ(f.Get<EnemyMovement>("Guard")->isChasing, c.seen);
}

// Covers x from 11.3 to 11.7, between the enemy and the ninja.
constexpr const char* kWallBetween = R"({"name": "Wall", "layer": "Ground", "position": [11.5, 1.5],
    "components": [{"type": "BoxCollider", "size": [0.4, 3]}]})";
// The same box three units further on, from 14.3 to 14.7. A sight line that runs past the ninja
// meets it second, so it must not hide the ninja.
constexpr const char* kWallBehind = R"({"name": "Wall", "layer": "Ground", "position": [14.5, 1.5],
    "components": [{"type": "BoxCollider", "size": [0.4, 3]}]})";
// It has the wall's exact place and size and differs in its layer, so a different result can come
// only from the layer.
constexpr const char* kFenceBetween = R"({"name": "Fence", "layer": "Destructible", "position": [11.5, 1.5],
    "components": [{"type": "BoxCollider", "size": [0.4, 3]}]})";

INSTANTIATE_TEST_SUITE_P(
    Templates, EnemySightTest,
    ::testing::Values(SightCase{"SwordsmanInTheOpen", "templates/enemy_swordsman.json", "", true},
                      SightCase{"SwordsmanBehindAWall", "templates/enemy_swordsman.json", kWallBetween, false},
                      SightCase{"SwordsmanWallBehindTheNinja", "templates/enemy_swordsman.json", kWallBehind, true},
                      SightCase{"SwordsmanThroughAFence", "templates/enemy_swordsman.json", kFenceBetween, true},
                      SightCase{"BossInTheOpen", "templates/enemy_boss.json", "", true},
                      SightCase{"BossBehindAWall", "templates/enemy_boss.json", kWallBetween, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyMovementTest, AChaseCancelsThePauseWithoutTurning) {
  // A limit only 0.1 to the right is reached almost at once. The pause lasts at least one second,
  // or 60 frames, so it is still running after the 30 frames below.
  EnemyFixture f(Fighter("Guard", {30, 0.7f}, R"("distanceRight": 0.1)"));
  auto* movement = f.Get<EnemyMovement>("Guard");
  f.Step(30);
  ASSERT_TRUE(movement->isWaiting);
  PlacePlayer(f, {28, 0.7f});
  f.Step(2);
  EXPECT_FALSE(movement->isWaiting);
  // Zero stands for no running wait. If the handle or the coroutine outlived the chase's start,
  // the old pause could still finish later and act on the enemy.
  EXPECT_EQ(movement->currentWaitCoroutine, 0u);
  // The player is on the left, yet the patrol direction keeps its value: turning belongs to a
  // pause that runs to its end, not to one that is cancelled.
  EXPECT_TRUE(movement->movingRight);
}

TEST(EnemyMovementTest, APauseCutShortBySwitchingTheEnemyOffDoesNotStrandIt) {
  EnemyFixture f(Fighter("Guard", {30, 0.7f}, R"("distanceRight": 0.1)"));
  auto* movement = f.Get<EnemyMovement>("Guard");
  f.Step(30);
  ASSERT_TRUE(movement->isWaiting);
  f.game.Find("Guard")->SetActive(false);
  f.game.Find("Guard")->SetActive(true);
  // Checked before any frame runs, so the switching itself must clear the flag. A flag left set
  // with no coroutine to reset it would hold the enemy at its limit for good.
  EXPECT_FALSE(movement->isWaiting);
  f.Step(2);
  EXPECT_TRUE(movement->isWaiting) << "at its limit again, it starts a fresh pause";
}

TEST(EnemyMovementTest, StopMovingStandsThePatrolStillAndItFacesLeft) {
  EnemyFixture f(Fighter("Guard", {30, 0.7f}));
  f.Step(20);
  auto* movement = f.Get<EnemyMovement>("Guard");
  // Makes sure the guard was really walking, since otherwise the standstill below would prove
  // nothing.
  ASSERT_TRUE(f.Get<Animator>("Guard")->GetBool("isWalking"));
  // Called once, yet it has to hold for the next 30 frames: the patrol must not start up again by
  // itself.
  movement->StopMoving();
  const float x = f.game.Find("Guard")->Position().x;
  f.Step(30);
  EXPECT_NEAR(f.game.Find("Guard")->Position().x, x, 1e-4f);
  EXPECT_FALSE(f.Get<Animator>("Guard")->GetBool("isWalking"));
  // Facing is the sign of the x scale. The patrol starts out to the right, so a negative value
  // shows that the stop turned the guard.
  EXPECT_LT(f.game.Find("Guard")->localScale().x, 0.0f);
}

TEST(EnemyMovementTest, ADeadNinjaLeavesEnemiesWithTheirLastVelocity) {
  // The guard floats, its box ending 0.3 above the ground, so neither gravity nor friction alters
  // its velocity. That is what allows the exact comparison below.
  EnemyFixture f(Fighter("Guard", {30, 1}, "", 1.0f, 0.0f));
  f.Step(10);
  auto* body = f.Get<PhysicsBody>("Guard");
  const Vec2 v = body->Velocity();
  // The velocity must be clearly different from zero, or the later equality would also hold for a
  // guard that had stopped.
  ASSERT_GT(v.x, 1.0f);
  f.playerHealth->TakeDamage(1000);
  PlacePlayer(f, {29, 0.7f});  // even right behind it
  f.Step(200);
  EXPECT_EQ(body->Velocity(), v);
  EXPECT_FALSE(f.Get<EnemyMovement>("Guard")->isChasing);
  EXPECT_FALSE(f.Get<EnemyAttack>("Guard")->isAttacking);
}

TEST(EnemyMovementTest, ADeadEnemyStandsStillAndStopsWalking) {
  EnemyFixture f(Fighter("Guard", {30, 0.7f}));
  f.Step(10);
  f.Get<EnemyHealth>("Guard")->GetDamage(100);
  f.Step(30);
  // Death switches the movement component off, and the body must also lose the speed it had,
  // rather than slide on with it.
  EXPECT_FALSE(f.Get<EnemyMovement>("Guard")->enabled());
  EXPECT_NEAR(f.Get<PhysicsBody>("Guard")->Velocity().x, 0.0f, 1e-4f);
}

TEST(EnemyMovementTest, SteadyPatrolAndChaseFramesAllocateNothing) {
  // The minimum distance of 1.2 is greater than the reach of 0.5, so the chaser halts before it
  // could strike and no attack falls into the measured frames.
  std::string enemies = Fighter("Chaser", {3, 0.7f}, R"("minimumDistanceToPlayer": 1.2)", 0.5f);
  for (int i = 0; i < 5; ++i) {
    enemies += ',';
    // With a limit 50 units away no walker gets there during the test, which keeps the start of a
    // pause out of the count.
    enemies += Fighter(std::string("Walker").append(std::to_string(i)), {20.0f + 3 * i, 0.7f}, R"("distanceRight": 50)");
  }
  EnemyFixture f(enemies);
  // The first frames may set up state or grow buffers. They run before the counter exists, so only
  // the steady frames are measured.
  f.Step(30);
  ASSERT_TRUE(f.Get<EnemyMovement>("Chaser")->isChasing);
  test::AllocationCounter allocations;
  f.Step(60);
  EXPECT_EQ(allocations.Stop(), 0);
  // Confirms that the counted frames really were patrol frames and not those of idle enemies.
  EXPECT_TRUE(f.Get<Animator>("Walker0")->GetBool("isWalking"));
}

// ---- the walker ------------------------------------------------------------------------

std::string Walker(Vec2 at, float speed) {
  char buf[768];
  // The probe's centre is 0.1 in front of the body's edge and 0.1 below its base. With a radius of
  // 0.12 it touches the floor just ahead and loses it shortly before the body gets to the end. The
  // body has no friction, so contact with the floor does not brake it.
  std::snprintf(buf, sizeof buf, R"({"name": "Walker", "layer": "Enemy", "position": [%g, %g], "components": [
      {"type": "PhysicsBody", "freezeRotation": true},
      {"type": "BoxCollider", "size": [0.8, 0.6], "friction": 0},
      {"type": "EnemyMovementOnColliders", "moveSpeed": %g}],
     "children": [{"name": "Probe", "position": [0.5, -0.4],
       "components": [{"type": "CircleCollider", "radius": 0.12, "isTrigger": true}]}]})",
                at.x, at.y, speed);
  return buf;
}

TEST(EnemyMovementOnCollidersTest, TurnsAtBothEndsOfItsLedge) {
  // The ledge runs from 37 to 43 with its top at 3.05, just under the walker's base.
  EnemyFixture f(Walker({40, 3.35f}, 2) + R"(, {"name": "Ledge", "layer": "Ground", "position": [40, 2.8],
      "components": [{"type": "BoxCollider", "size": [6, 0.5]}]})");
  auto* walker = f.game.Find("Walker");
  float minX = 1e9f, maxX = -1e9f;
  int turns = 0;
  float facing = walker->localScale().x;
  // The probe loses the ledge when the walker is about 2.6 from the middle. Three turns therefore
  // need roughly 2.6 + 5.2 + 5.2 = 13 units, and 8 s at speed 2 give 16.
  for (int i = 0; i < 60 * 8; ++i) {
    f.Step();
    minX = std::min(minX, walker->Position().x);
    maxX = std::max(maxX, walker->Position().x);
    if (walker->localScale().x != facing) ++turns;
    facing = walker->localScale().x;
  }
  EXPECT_GE(turns, 3);
  EXPECT_GT(walker->Position().y, 3.0f) << "it never walks off";
  EXPECT_LT(maxX, 43.0f);
  EXPECT_GT(minX, 37.0f);
}

TEST(EnemyMovementOnCollidersTest, AnyColliderLeavingTurnsItAndItFacesTheNewWay) {
  // The crate is sunk into the ground, where the probe overlaps both. When the crate goes, the
  // ground is still there, so the turn comes from one collider leaving and not from the floor
  // ending.
  EnemyFixture f(Walker({40, 0.3f}, 2) + R"(, {"name": "Crate", "layer": "Destructible", "position": [40.6, -0.2],
      "components": [{"type": "BoxCollider", "size": [0.3, 0.3]}]})");
  f.Step(2);
  auto* walker = f.Get<EnemyMovementOnColliders>("Walker");
  ASSERT_FLOAT_EQ(walker->moveSpeed, 2.0f);
  EXPECT_FLOAT_EQ(f.game.Find("Walker")->localScale().x, 1.0f) << "placed facing right, kept until a turn";
  // Switching the collider off has to count as leaving, just as moving it away would.
  f.Get<BoxCollider>("Crate")->SetEnabled(false);  // broken, or carried off
  f.Step();
  // The sign of moveSpeed is the walking direction, so a turn negates it and keeps its size.
  EXPECT_FLOAT_EQ(walker->moveSpeed, -2.0f);
  EXPECT_EQ(f.game.Find("Walker")->localScale(), (Vec3{-1, 1, 0}));
  f.Step(5);
  EXPECT_LT(f.Get<PhysicsBody>("Walker")->Velocity().x, 0.0f);
}

// A coin on its ledge is a trigger area: walking through it and out again is no end of
// the ledge.
TEST(EnemyMovementOnCollidersTest, ATriggerAreaOnItsLedgeDoesNotTurnIt) {
  // The probe travels at height 2.95, 0.25 below the coin's centre, and the two radii add up to
  // 0.52. It therefore really enters the coin's area and leaves it again near x = 42.
  EnemyFixture f(Walker({40, 3.35f}, 2) + R"(, {"name": "Ledge", "layer": "Ground", "position": [42, 2.8],
      "components": [{"type": "BoxCollider", "size": [10, 0.5]}]},
      {"name": "Coin", "layer": "Trigger", "position": [41.5, 3.2], "components": [{"type": "CircleCollider", "isTrigger": true, "radius": 0.4}]})");
  auto* walker = f.Get<EnemyMovementOnColliders>("Walker");
  f.Step(90);  // 3 units on: well past the coin, short of the ledge's end at 47
  EXPECT_FLOAT_EQ(walker->moveSpeed, 2.0f);
  EXPECT_GT(f.game.Find("Walker")->Position().x, 42.5f);
}

}  // namespace
}  // namespace kb
