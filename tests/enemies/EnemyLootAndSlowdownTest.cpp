// Loot flung from a dying enemy, and the slow motion that follows one kill in ten and
// always ends.

#include <gtest/gtest.h>

#include "enemies/DropingItems.h"
#include "enemies/EnemyFixture.h"
#include "enemies/TimeManager.h"
#include "platform/core/Template.h"

#include <cmath>
#include <set>

namespace kb {
namespace {

using test::EnemyFixture;

// The loot dropper is a child of the enemy, so the test can tell removal of the carrier from
// removal of the whole enemy. The two coins come before the shuriken, which lets the order of the
// drop be checked too.
const char* kCarrier = R"({"name": "Enemy", "position": [30, 3], "children": [
    {"name": "Loot", "components": [{"type": "DropingItems", "lootItems":
      ["templates/pickup_coin.json", "templates/pickup_coin.json", "templates/pickup_shuriken.json"]}]}]})";

TEST(DropingItemsTest, FlingsEachTemplateFromOnePointAndRemovesItsCarrier) {
  EnemyFixture f(kCarrier);
  auto* drop = f.game.Find("Loot")->GetComponent<DropingItems>();
  drop->DropLoot();
  drop->DropLoot();  // a second call in the same frame, before the carrier is gone
  std::vector<Entity*> loot;
  for (const auto& e : f.game->entities())
    if (e->CompareTag("Pickup") && !e->IsRemoved()) loot.push_back(e.get());
  // Three and not six: the second call must add nothing, although the carrier is still in the
  // scene at that point.
  ASSERT_EQ(loot.size(), 3u);
  // Index 2 is the third template of the list, so this holds only if templates are spawned in list
  // order and the entity list keeps that order.
  EXPECT_EQ(loot[2]->name(), "Shuriken Bundle");
  int distinct = 0;
  for (size_t i = 0; i < loot.size(); ++i) {
    EXPECT_EQ(loot[i]->Position(), (Vec2{30, 3}));
    const Vec2 v = loot[i]->GetComponent<PhysicsBody>()->Velocity();  // mass 1: the push itself
    // Comparing with the floor shows that the push is a whole number: 3 passes, while 3.5 fails
    // because its floor is 3.
    EXPECT_TRUE(v.x >= -5 && v.x <= 4 && v.x == std::floor(v.x)) << v.x;
    EXPECT_TRUE(v.y >= 2 && v.y <= 7 && v.y == std::floor(v.y)) << v.y;
    // Only neighbours are compared. The ranges give 10 x 6 = 60 possible pushes, so with even
    // draws all three items agree by chance about once in 3600 runs.
    if (i > 0 && !(v == loot[i - 1]->GetComponent<PhysicsBody>()->Velocity())) ++distinct;
  }
  EXPECT_GE(distinct, 1) << "each item draws its own push";
  // The removal shows after a frame. Only the child goes, and the enemy that held it stays.
  f.Step();
  EXPECT_EQ(f.game.Find("Loot"), nullptr);
  EXPECT_NE(f.game.Find("Enemy"), nullptr);
}

TEST(DropingItemsTest, EveryPushOfTheRangesTurnsUp) {
  EnemyFixture f;
  std::set<int> xs, ys;
  // With even draws, 300 drops miss a given x with a chance of 0.9 to the power 300, about 2 in
  // 10^14, and a given y far less often still. No frame is stepped, so each velocity is read just
  // as the push left it.
  for (int i = 0; i < 300; ++i) {
    Entity& carrier = f.game->CreateEntity("Carrier");
    auto& drop = carrier.AddComponent<DropingItems>();
    drop.lootItems.push_back(Template::FromJson(nlohmann::json::parse(
        R"({"name": "Pebble", "tag": "Pickup", "components": [{"type": "PhysicsBody", "gravityScale": 0}]})"), "pebble"));
    drop.DropLoot();
  }
  for (const auto& e : f.game->entities()) {
    if (e->name() != "Pebble") continue;
    const Vec2 v = e->GetComponent<PhysicsBody>()->Velocity();
    // The cast drops any fraction, so this test shows which values occur, while the test above
    // shows that they are whole.
    xs.insert(static_cast<int>(v.x));
    ys.insert(static_cast<int>(v.y));
  }
  // Comparing whole sets checks both directions: no value of the range is absent and none lies
  // outside it. Both ends count, -5 and 4 here, 2 and 7 for y.
  EXPECT_EQ(xs, (std::set<int>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));
  EXPECT_EQ(ys, (std::set<int>{2, 3, 4, 5, 6, 7}));
}

const char* kTimeKeeper = R"({"name": "Keeper", "components": [{"type": "TimeManager", "waitTime": 0.6}]})";

/// Calls EnemyKilled until a slowdown starts; returns the number of calls it took.
int KillUntilSlow(EnemyFixture& f) {
  auto* keeper = f.Get<TimeManager>("Keeper");
  // At one in ten, 500 misses in a row are practically impossible. The cap keeps a broken hook
  // from looping for ever, and callers take the 0 returned after it as a failure.
  for (int calls = 1; calls <= 500; ++calls) {
    keeper->EnemyKilled();
    if (f.game->timeScale() != 1.0f) return calls;
  }
  return 0;
}

TEST(TimeManagerTest, AboutOneKillInTenSlowsTheGameForItsWaitInGameTime) {
  EnemyFixture f(kTimeKeeper);
  int slowdowns = 0;
  auto* keeper = f.Get<TimeManager>("Keeper");
  for (int i = 0; i < 1000; ++i) {
    keeper->EnemyKilled();
    if (f.game->timeScale() != 1.0f) {
      ++slowdowns;
      // No frame runs inside this loop, so the keeper's own routine cannot restore the speed. The
      // scale is reset by hand and the pending routine stopped, so that each kill starts from full
      // speed with nothing left to fire later.
      f.game->SetTimeScale(1.0f);
      keeper->StopAllRoutines();
    }
  }
  // A thousand draws at one in ten average 100 with a standard deviation of about 9.5, so the
  // limits lie some four deviations away on either side.
  EXPECT_GT(slowdowns, 60);
  EXPECT_LT(slowdowns, 140);

  ASSERT_GT(KillUntilSlow(f), 0);
  EXPECT_FLOAT_EQ(f.game->timeScale(), 0.3f);
  // The wait of 0.6 runs in slowed time: 1.9 x 0.3 = 0.57 is still short of it, and the further
  // 0.2 x 0.3 = 0.06 brings it to 0.63, past the end.
  f.game.StepSeconds(1.9f);  // 0.57 s of game time
  EXPECT_FLOAT_EQ(f.game->timeScale(), 0.3f);
  f.game.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(f.game->timeScale(), 1.0f);
}

// One way of interrupting a slowdown: how the keeper goes, what the time scale was set to before
// that, and what it must be a frame later.
struct CutCase {
  const char* name;
  bool remove;      // else deactivate
  float scaleMeanwhile;
  float expected;
};

class TimeManagerCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(TimeManagerCutTest, ASlowdownCutShortRestoresFullSpeedUnlessTheScaleMovedOn) {
  const CutCase& c = GetParam();
  EnemyFixture f(kTimeKeeper);
  ASSERT_GT(KillUntilSlow(f), 0);
  // Ten slowed frames are about 0.05 s of game time, so the 0.6 s wait is still running when it is
  // cut short.
  f.Step(10);
  // Setting 0.3 again leaves the slowdown's own value in place, whereas 0 or 1 stands for other
  // code having changed the scale since.
  f.game->SetTimeScale(c.scaleMeanwhile);
  Entity* keeper = f.game.Find("Keeper");
  if (c.remove) f.game->Remove(*keeper);
  else keeper->SetActive(false);
  f.Step();
  EXPECT_FLOAT_EQ(f.game->timeScale(), c.expected);
}

// The keeper may undo only its own 0.3. In the paused case the scale is already 0, and forcing it
// to 1 would unpause the game.
INSTANTIATE_TEST_SUITE_P(Cuts, TimeManagerCutTest,
                         ::testing::Values(CutCase{"Removed", true, 0.3f, 1.0f},
                                           CutCase{"Deactivated", false, 0.3f, 1.0f},
                                           CutCase{"PausedMeanwhile", true, 0.0f, 0.0f},
                                           CutCase{"ResumedMeanwhile", false, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeManagerTest, TheSwordsmansKillHookCanSlowTheGame) {
  EnemyFixture f;
  bool slowed = false;
  // Each swordsman gives one kill and so one draw, hence many of them. The loop ends at the first
  // slowdown.
  for (int i = 0; i < 60 && !slowed; ++i) {
    Entity* e = f.game->Instantiate("templates/enemy_swordsman.json", {40.0f + i, 0.7f});
    f.Step();
    e->GetComponent<EnemyHealth>()->GetDamage(100);
    slowed = f.game->timeScale() == 0.3f;
  }
  EXPECT_TRUE(slowed);
}

}  // namespace
}  // namespace kb
