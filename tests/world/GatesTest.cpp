// Key gates, the key and the boss arena on a strip of ground with the real player: the
// run-wide key flag and enemy count, the hint panel, the arena that shuts and clears,
// and the spawner that keeps one object in the arena and drops the key once.

#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemyHealth.h"
#include "enemies/EnemyMovement.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TextLabel.h"
#include "player/Checkpoint.h"
#include "player/PlayerFixture.h"
#include "world/ActivateGatesTrigger.h"
#include "world/BossLevelManager.h"
#include "world/EnemyControllerUI.h"
#include "world/GateChangeLayer.h"
#include "world/GatesController.h"
#include "world/Key.h"
#include "world/SpawnObjects.h"

namespace kb {
namespace {

// The ninja stands at x = 0; the key gate's area is at x = 6, the arena entrance at -6.
const std::string kKeyGate = R"(
  {"name": "Tip Canvas", "components": [{"type": "Canvas"}]},
  {"name": "Key Gate", "position": [6, 1], "components": [
     {"type": "SpriteRenderer"}, {"type": "Animator", "controller": "animations/key_gate.json"},
     {"type": "BoxCollider", "isTrigger": true, "size": [2, 2]},
     {"type": "GatesController", "blockingMove": "Bars"}]},
  {"name": "Bars", "position": [7.5, 1], "components": [{"type": "BoxCollider", "size": [0.5, 2]}]})";

const std::string kCounter = R"(
  {"name": "Counter", "components": [{"type": "TextLabel"}, {"type": "EnemyControllerUI", "enemiesOnSceneText": "."}]})";

std::string Enemy(const std::string& name, float x) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
         R"(, 1], "components": [{"type": "EnemyHealth", "maxHealth": 1}]})";
}

class GatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Key::playerHaveKey = false;
    EnemyControllerUI::enemiesQuantity = 0;
    Checkpoint::LastCheckpointPosition = {};
  }
  void TearDown() override { SetUp(); }
};

void MoveTo(test::PlayerFixture& p, float x) {
  p.body->SetPosition({x, 0.68f});
  p.Step(3);
}

void Kill(test::PlayerFixture& p, const std::string& name) {
  p.game.Find(name)->GetComponent<EnemyHealth>()->GetDamage(100);
}

Entity* Hint(test::PlayerFixture& p) { return p.game->FindEntity("Tip Canvas", true); }

// The key gate opens only for a ninja with a key and a last reported count of exactly 0;
// otherwise the hint shows while the ninja stands there.
TEST_F(GatesTest, KeyGateOpensOnlyWithTheKeyAndAZeroCount) {
  struct Case {
    bool haveKey;
    int enemiesLeft;
    bool opens;
  } cases[] = {{true, 0, true}, {false, 0, false}, {true, 1, false}, {true, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.haveKey) + ", count " + std::to_string(c.enemiesLeft));
    Key::playerHaveKey = c.haveKey;
    EnemyControllerUI::enemiesQuantity = c.enemiesLeft;
    test::PlayerFixture p(kKeyGate);
    auto* gate = p.game.Find("Key Gate")->GetComponent<GatesController>();
    EXPECT_FALSE(Hint(p)->activeSelf());  // hidden as the gate starts
    MoveTo(p, 6);
    EXPECT_EQ(gate->isGateOpened, c.opens);
    EXPECT_EQ(Hint(p)->activeSelf(), !c.opens);
    EXPECT_EQ(p.game.Find("Key Gate")->GetComponent<Animator>()->IsInState("Opening"), c.opens);
    MoveTo(p, 0);
    EXPECT_FALSE(Hint(p)->activeSelf());
  }
}

// The flag outlives the level it was taken in: a restart (or the next level) finds the
// key condition met with no key lying there.
TEST_F(GatesTest, AKeyTakenBeforeARestartOpensTheGateAfterIt) {
  {
    test::PlayerFixture p(R"({"name": "Key", "position": [3, 0.5], "components": [
       {"type": "CircleCollider", "isTrigger": true, "radius": 0.3}, {"type": "Key"}]})");
    EXPECT_FALSE(Key::playerHaveKey);
    MoveTo(p, 3);
    EXPECT_TRUE(Key::playerHaveKey);
    EXPECT_EQ(p.game.Find("Key"), nullptr);  // taken: gone at the end of the frame
  }
  test::PlayerFixture restarted(kKeyGate);
  MoveTo(restarted, 6);
  EXPECT_TRUE(restarted.game.Find("Key Gate")->GetComponent<GatesController>()->isGateOpened);
}

// Each level's key gate reads its own level: the counter reports the enemies it finds as
// the level starts, and a level left behind (with an enemy still standing) leaves no
// count behind, so neither a later level without enemies nor one without a counter is
// locked by it, and a level with the key already in hand still asks for its own enemies.
TEST_F(GatesTest, AKeyGateReadsTheCountOfItsOwnLevel) {
  struct Case {
    const char* what;
    std::string next;  // the level played after one left with an enemy standing
    bool opens;
  };
  const Case cases[] = {
      {"a counter and no enemies", kKeyGate + "," + kCounter, true},
      {"no counter", kKeyGate, true},
      {"a counter and an enemy standing", kKeyGate + "," + kCounter + "," + Enemy("C", 30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Key::playerHaveKey = true;
    {
      test::PlayerFixture previous(kCounter + "," + Enemy("A", 20) + "," + Enemy("B", 22));
      Kill(previous, "A");
      previous.Step();
      EXPECT_EQ(EnemyControllerUI::enemiesQuantity, 1);
    }
    test::PlayerFixture next(c.next);
    MoveTo(next, 6);
    EXPECT_EQ(next.game.Find("Key Gate")->GetComponent<GatesController>()->isGateOpened, c.opens);
    EXPECT_EQ(Hint(next)->activeSelf(), !c.opens);
  }
}

TEST_F(GatesTest, LeavingAnOpenedGateHidesTheHintAndEnteringItShowsNothing) {
  test::PlayerFixture p(kKeyGate);
  auto* gate = p.game.Find("Key Gate")->GetComponent<GatesController>();
  MoveTo(p, 6);
  ASSERT_TRUE(Hint(p)->activeSelf());  // no key yet
  Key::playerHaveKey = true;
  gate->Opening();
  ASSERT_TRUE(gate->isGateOpened);
  MoveTo(p, 0);
  EXPECT_FALSE(Hint(p)->activeSelf());
  MoveTo(p, 6);
  EXPECT_FALSE(Hint(p)->activeSelf());
  // The bars stay until the opening clip frees the passage.
  EXPECT_NE(p.game.Find("Bars"), nullptr);
  gate->TurnOffColliders();
  p.Step();
  EXPECT_EQ(p.game.Find("Bars"), nullptr);
}

// A gate is drawn over the ninja while the ninja passes through its area and back behind
// it once the ninja has left; something else walking through changes nothing.
TEST_F(GatesTest, AGateIsDrawnOverTheNinjaOnlyWhileTheNinjaPassesThroughIt) {
  test::PlayerFixture p(R"(
    {"name": "Gate", "position": [6, 1], "components": [
       {"type": "SpriteRenderer", "sortingLayer": "Envieromental Objects"},
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 2]}, {"type": "GateChangeLayer"}]},
    {"name": "Crate", "position": [20, 3], "components": [
       {"type": "PhysicsBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [0.5, 0.5]}]})");
  const auto* gate = p.game.Find("Gate")->GetComponent<SpriteRenderer>();
  const auto* ninja = p.player->GetComponentInChildren<SpriteRenderer>();
  ASSERT_NE(ninja, nullptr);
  const auto layer = [&](const char* name) { return p.game->project().SortingLayerIndex(name); };
  ASSERT_LT(gate->SortingLayerIndex(), ninja->SortingLayerIndex());
  p.game.Find("Crate")->GetComponent<PhysicsBody>()->SetPosition({6, 1});
  p.Step(3);
  EXPECT_EQ(gate->SortingLayerIndex(), layer("Envieromental Objects"));
  MoveTo(p, 6);
  EXPECT_EQ(gate->SortingLayerIndex(), layer("Foreground On Platform"));
  EXPECT_GT(gate->SortingLayerIndex(), ninja->SortingLayerIndex()) << "the gate must be drawn over the ninja";
  MoveTo(p, 0);
  EXPECT_EQ(gate->SortingLayerIndex(), layer("Envieromental Objects"));
  EXPECT_LT(gate->SortingLayerIndex(), ninja->SortingLayerIndex());
}

// The whole arena: the entrance shuts the gate once, freezes the ninja and wakes the
// sleeping enemy; the counter counts down; the arena clears no sooner than ten seconds
// into the level, drops the key once and opens; an enemy that came later takes the
// count below zero, which still clears the arena but keeps a key gate shut.
const std::string kArena = R"(
  {"name": "Config", "components": [{"type": "PlayerConfiguration"}]},
  {"name": "Gate", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "animations/arena_gate.json"}]},
  {"name": "Entrance", "position": [-6, 1], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [1, 2]},
     {"type": "ActivateGatesTrigger", "gateAnimator": "Gate"}]},
  {"name": "Spawner", "components": [{"type": "SpawnObjects", "keyToSpawn": "templates/key.json", "spawnDelay": 100}]},
  {"name": "Manager", "components": [{"type": "BossLevelManager", "activateGatesTrigger": "Entrance"}]},
  {"name": "Boss", "position": [-12, 1], "components": [
     {"type": "PhysicsBody", "bodyType": "Kinematic"}, {"type": "EnemyHealth", "maxHealth": 1},
     {"type": "EnemyMovement"}]})";

int KeysIn(test::PlayerFixture& p) {
  int n = 0;
  for (const auto& e : p.game->entities())
    if (e->GetComponent<Key>() && !e->IsRemoved()) ++n;
  return n;
}

TEST_F(GatesTest, ArenaShutsOnceAndClearsAfterTenSecondsWithOneKey) {
  test::PlayerFixture p(kArena + "," + kCounter);
  auto* entrance = p.game.Find("Entrance")->GetComponent<ActivateGatesTrigger>();
  auto* boss = p.game.Find("Boss")->GetComponent<EnemyMovement>();
  auto* counter = p.game.Find("Counter")->GetComponent<EnemyControllerUI>();
  EXPECT_FALSE(boss->enabled());  // asleep until the ninja walks in
  EXPECT_EQ(counter->totalEnemies, 1);

  const auto* gateClip = p.game.Find("Gate")->GetComponent<Animator>();
  EXPECT_TRUE(gateClip->IsInState("Open"));
  MoveTo(p, -6);
  EXPECT_TRUE(entrance->gateClosed);
  EXPECT_TRUE(gateClip->IsInState("Closing"));
  EXPECT_TRUE(boss->enabled());
  EXPECT_FALSE(p.movement->enabled());
  EXPECT_FALSE(p.game.Find("Entrance")->GetComponent<Collider>()->enabled());
  p.movement->SetEnabled(true);  // the scene's hook gives movement back
  MoveTo(p, 0);
  MoveTo(p, -6);  // the entrance never fires again
  EXPECT_TRUE(p.movement->enabled());

  p.game.StepSeconds(7.0f);
  Kill(p, "Boss");
  const float fellAt = p.game.Find("Boss")->Position().x;
  p.Step();
  EXPECT_EQ(counter->totalEnemies, 0);
  EXPECT_EQ(EnemyControllerUI::enemiesQuantity, 0);
  EXPECT_TRUE(entrance->gateClosed);  // not before the ten-second lookup
  EXPECT_EQ(KeysIn(p), 0);
  p.game.StepSeconds(10.0f - 7.0f - 41.0f / 60.0f - 0.2f);
  EXPECT_EQ(KeysIn(p), 0);
  EXPECT_TRUE(gateClip->IsInState("Closed"));
  p.game.StepSeconds(0.4f);
  EXPECT_FALSE(entrance->gateClosed);
  EXPECT_TRUE(gateClip->IsInState("Opening"));
  ASSERT_EQ(KeysIn(p), 1);
  EXPECT_NEAR(p.game.Find("Key")->Position().x, fellAt, 0.5f);  // at the fallen boss
  p.Step(30);
  EXPECT_EQ(KeysIn(p), 1);  // dropped once, though the check repeats every frame
}

// A ninja who falls in the shut arena and comes back at a checkpoint lit before the gate
// shut is outside it with no way in: the arena opens and waits again (the boss asleep back
// at its post, the entrance armed), so walking in shuts it once more. Coming back at a
// checkpoint lit inside the arena resumes the fight behind the shut gate.
TEST_F(GatesTest, AFallInTheShutArenaReopensItOnlyForANinjaBackOutside) {
  struct Case {
    const char* what;
    bool litInside;
    bool reopens;
  } cases[] = {{"back outside", false, true}, {"back at a checkpoint inside", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PlayerFixture p(kArena + "," + kCounter);
    auto* entrance = p.game.Find("Entrance")->GetComponent<ActivateGatesTrigger>();
    Entity* boss = p.game.Find("Boss");
    Checkpoint::LastCheckpointPosition = {2.0f, 0.68f, 0.0f};  // lit on the way, outside
    MoveTo(p, -6);
    ASSERT_TRUE(entrance->gateClosed);
    p.movement->SetEnabled(true);
    boss->SetPosition({-7.5f, 1.0f});  // the woken boss came at the ninja
    if (c.litInside) Checkpoint::LastCheckpointPosition = {-9.0f, 0.68f, 0.0f};
    p.health->TakeDamage(10000);
    p.Step(2);
    ASSERT_FALSE(p.health->isPlayerAlive);
    p.health->ReaspawnAtCheckpoint();
    p.Step(2);
    EXPECT_EQ(entrance->gateClosed, !c.reopens);
    EXPECT_EQ(boss->GetComponent<EnemyMovement>()->enabled(), !c.reopens);
    EXPECT_EQ(p.game.Find("Entrance")->GetComponent<Collider>()->enabled(), c.reopens);
    if (c.reopens)
      EXPECT_NEAR(boss->Position().x, -12.0f, 1e-3f);  // back at its post
    else
      EXPECT_GT(boss->Position().x, -9.0f);  // still at the ninja
    EXPECT_EQ(p.game.log().Count("the boss arena opens again: the ninja is back outside it"), c.reopens ? 1 : 0);
    if (!c.reopens) continue;
    MoveTo(p, -6);  // in again: the gate shuts and the boss wakes, as the first time
    EXPECT_TRUE(entrance->gateClosed);
    EXPECT_TRUE(boss->GetComponent<EnemyMovement>()->enabled());
    EXPECT_FALSE(p.movement->enabled());
  }
}

// A boss cut down in the first seconds is gone before the arena can clear: the key then
// drops between the spawn points rather than never.
TEST_F(GatesTest, AKeyStillDropsWhenEveryBodyIsGone) {
  test::PlayerFixture p(kArena + "," + kCounter +
                        R"(, {"name": "S1", "position": [-9, 1]}, {"name": "S2", "position": [-7, 1]})");
  p.game.Find("Spawner")->GetComponent<SpawnObjects>()->spawnPointOne = p.game.Find("S1");
  p.game.Find("Spawner")->GetComponent<SpawnObjects>()->spawnPointTwo = p.game.Find("S2");
  Kill(p, "Boss");
  p.game.StepSeconds(10.0f);
  ASSERT_EQ(p.game.Find("Boss"), nullptr);
  ASSERT_EQ(KeysIn(p), 1);
  EXPECT_NEAR(p.game.Find("Key")->Position().x, -8.0f, 1e-3f);
}

TEST_F(GatesTest, LateEnemiesTakeTheCountBelowZeroWhichClearsTheArenaButNotAKeyGate) {
  test::PlayerFixture p(kArena + "," + kCounter + "," + kKeyGate);
  auto* counter = p.game.Find("Counter")->GetComponent<EnemyControllerUI>();
  auto* label = p.game.Find("Counter")->GetComponent<TextLabel>();
  EXPECT_EQ(label->text, "1");
  Entity& late = p.game->CreateEntity("Late");
  late.AddComponent<EnemyHealth>().maxHealth = 1;
  p.Step();
  p.game.StepSeconds(8.0f);
  Kill(p, "Late");
  Kill(p, "Boss");
  p.Step();
  EXPECT_EQ(counter->totalEnemies, -1);
  EXPECT_EQ(label->text, "-1");
  EXPECT_EQ(EnemyControllerUI::enemiesQuantity, -1);
  p.game.StepSeconds(2.0f);
  EXPECT_FALSE(p.game.Find("Entrance")->GetComponent<ActivateGatesTrigger>()->gateClosed);
  EXPECT_EQ(KeysIn(p), 1);
  MoveTo(p, 6);  // walking to the key gate: no key yet, and the count is not 0
  Key::playerHaveKey = true;
  MoveTo(p, 0);
  MoveTo(p, 6);
  EXPECT_FALSE(p.game.Find("Key Gate")->GetComponent<GatesController>()->isGateOpened);
}

TEST_F(GatesTest, WithoutACounterTheManagerReportsItAfterTenSecondsAndNeverOpens) {
  test::PlayerFixture p(kArena);
  MoveTo(p, -6);
  Kill(p, "Boss");
  p.game.StepSeconds(9.0f);
  EXPECT_FALSE(p.game.log().ContainsError("EnemyControllerUI not found in the scene!"));
  p.game.StepSeconds(1.5f);
  EXPECT_TRUE(p.game.log().ContainsError("EnemyControllerUI not found in the scene!"));
  p.game.StepSeconds(2.0f);
  EXPECT_TRUE(p.game.Find("Entrance")->GetComponent<ActivateGatesTrigger>()->gateClosed);
  EXPECT_EQ(KeysIn(p), 0);
}

// One spawned object at a time, on the line between the two points; a replacement comes
// at the first check after the last one is gone, and never while it stays.
TEST_F(GatesTest, SpawnerReplacesItsObjectOnlyOnceItIsGone) {
  test::PlayerFixture p(R"(
    {"name": "P1", "position": [10, 2]}, {"name": "P2", "position": [14, 2]},
    {"name": "Spawner", "components": [{"type": "SpawnObjects", "spawnPointOne": "P1", "spawnPointTwo": "P2",
       "objectToSpawnOne": "templates/key.json", "objectToSpawnTwo": "templates/key.json", "spawnDelay": 2}]})");
  auto* spawner = p.game.Find("Spawner")->GetComponent<SpawnObjects>();
  Entity* first = spawner->currentSpawnedObject.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_GE(first->Position().x, 10.0f);
  EXPECT_LE(first->Position().x, 14.0f);
  EXPECT_NEAR(first->Position().y, 2.0f, 1e-4f);
  p.game.StepSeconds(7.0f);  // three checks: it is still there
  EXPECT_EQ(spawner->currentSpawnedObject.Get(), first);
  EXPECT_EQ(KeysIn(p), 1);
  p.game->Remove(*first);
  p.game.StepSeconds(2.1f);
  Entity* second = spawner->currentSpawnedObject.Get();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(KeysIn(p), 1);
}

}  // namespace
}  // namespace kb
