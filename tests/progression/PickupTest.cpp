// Pickups on the real runtime: what a coin, a shuriken bundle, a potion and the healing
// shrine give or refuse, when they are used up, the sounds they play, and the spinning,
// pulsing and bobbing that stand still while the game is paused.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "enemies/Destructible.h"
#include "platform/core/Engine.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "progression/HealthPotion.h"
#include "progression/PickupFixture.h"
#include "progression/SakuraCoinPickup.h"
#include "progression/ShurikenPickup.h"
#include "progression/UpDownPickups.h"

namespace kb {
namespace {

using test::PickupFixture;

// The configured amount must have no influence: whether it says -7 or 1000, the coin pays 1 or 2
// and writes what it paid back into amount. The final set comparison also requires both payouts to
// turn up among the eight coins.
TEST(SakuraCoinTest, PaysOneOrTwoWhateverItsAmountSaysOnceAndGoes) {
  // A row of coins at x = 12..19, each configured with another amount.
  std::string row;
  const int amounts[] = {-7, 0, 1, 2, 3, 1000, -1, 50};
  for (int i = 0; i < 8; ++i)
    row += std::string(i ? "," : "") + R"({"template": "templates/sakura_coin.json", "name": "Coin )" +
           std::to_string(i) + R"(", "position": [)" + std::to_string(12 + i) + R"(, 0.9],
           "overrides": {"SakuraCoinPickup": {"amount": )" + std::to_string(amounts[i]) + "}}}";
  PickupFixture f(row);
  std::set<int> paid;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("coin " + std::to_string(i));
    auto* coin = f.game.Find("Coin " + std::to_string(i))->GetComponent<SakuraCoinPickup>();
    const int before = f.Inventory().coins;
    // Lets the previous coin's sound end, so that sound 9 below can only belong to this coin.
    f.Quiet();
    f.MoveTo(12.0f + static_cast<float>(i));
    const int gained = f.Inventory().coins - before;
    EXPECT_TRUE(gained == 1 || gained == 2) << gained;
    EXPECT_EQ(coin->amount, gained);
    EXPECT_EQ(f.game->store().GetInt(PlayerInventory::CoinsKey, -1), f.Inventory().coins);
    EXPECT_TRUE(f.Sounding(9));
    // Only the sprite is gone at this point. The coin's root entity stays for a while, which is
    // why the component can still be read after the pickup.
    EXPECT_FALSE(f.Present("Coin " + std::to_string(i) + "/Sprite"));
    paid.insert(gained);
    // Off and on again: a collected coin pays nothing more.
    f.MoveTo(test::kAwayX);
    f.MoveTo(12.0f + static_cast<float>(i));
    EXPECT_EQ(f.Inventory().coins - before, gained);
  }
  EXPECT_EQ(paid, (std::set<int>{1, 2}));
}

TEST(SakuraCoinTest, TwoPlayerCollidersEnteringInOneStepPayOnce) {
  PickupFixture f;
  // A second collider on the ninja, both inside the coin's area in the same step.
  f.game->CreateEntity("Second Collider", f.player);
  // The collider sits on a child of the ninja, so the coin gets two entries for one player. The
  // step after it brings the new collider into play while the ninja is still far from the coin.
  auto& extra = f.game.Find("Second Collider")->AddComponent<BoxCollider>();
  extra.size = {0.5f, 0.5f};
  f.Step();
  const int before = f.Inventory().coins;
  f.MoveTo(test::kCoinX);
  const int gained = f.Inventory().coins - before;
  EXPECT_TRUE(gained == 1 || gained == 2) << gained;
}

TEST(SakuraCoinTest, OnlyThePlayerCollects) {
  PickupFixture f;
  // The same body with the same colliders walks in, and only its tag differs, so the tag is what
  // decides who may collect.
  f.player->SetTag("Untagged");
  f.MoveTo(test::kCoinX);
  EXPECT_EQ(f.Inventory().coins, 0);
  EXPECT_TRUE(f.Present("Sakura Coin/Sprite"));
  EXPECT_FALSE(f.Sounding(9));
}

TEST(SakuraCoinTest, TheShellWithItsPetalsGoesSoonAfter) {
  PickupFixture f;
  f.MoveTo(test::kCoinX);
  EXPECT_TRUE(f.Present("Sakura Coin"));
  // The three steps of MoveTo were not enough to remove the root; 200 more must be.
  f.Step(200);
  EXPECT_FALSE(f.Present("Sakura Coin"));
}

// The expected count is have + amount, capped at the pouch's capacity of 10.
struct BundleCase {
  int have;
  int amount;
  int expected;
};
class ShurikenBundleTest : public ::testing::TestWithParam<BundleCase> {};

TEST_P(ShurikenBundleTest, FillsThePouchUpToItsCapacityAndIsConsumed) {
  const BundleCase c = GetParam();
  PickupFixture f;
  // The count and the amount are set while the ninja is still away, since the pickup acts as soon
  // as the contact comes in.
  f.Inventory().surikenCurrentQty = c.have;
  f.game.Find("Shuriken Bundle")->GetComponent<ShurikenPickup>()->amount = c.amount;
  f.MoveTo(test::kBundleX);
  EXPECT_EQ(f.Inventory().surikenCurrentQty, c.expected);
  EXPECT_EQ(f.game->store().GetInt(PlayerInventory::ShurikensKey, -1), c.expected);
  EXPECT_TRUE(f.Sounding(8));
  EXPECT_FALSE(f.Present("Shuriken Bundle/Sprite"));
}

// 9 + 3 would be 12 and is cut to 10, with the bundle still used up. 7 + 3 reaches 10 exactly,
// which is a normal pickup and not a refusal.
INSTANTIATE_TEST_SUITE_P(Counts, ShurikenBundleTest,
                         ::testing::Values(BundleCase{9, 3, 10}, BundleCase{0, 3, 3}, BundleCase{4, 3, 7},
                                           BundleCase{7, 3, 10}));

TEST(ShurikenBundleRefusalTest, AFullPouchLeavesTheBundleAndSaysSoOnlyTheFirstTime) {
  PickupFixture f;
  // 10 is the full pouch, so there is no room even for one shuriken and the bundle must refuse.
  f.Inventory().surikenCurrentQty = 10;
  auto* bundle = f.game.Find("Shuriken Bundle")->GetComponent<ShurikenPickup>();
  auto* puff = f.game->FindPath("Shuriken Bundle/Full Puff")->GetComponent<ParticleEffect>();
  f.MoveTo(test::kBundleX);
  EXPECT_TRUE(f.Sounding(13));
  EXPECT_FALSE(f.Sounding(8));
  EXPECT_TRUE(puff->IsPlaying() || puff->IsAlive());
  EXPECT_TRUE(bundle->isTriggered);
  EXPECT_EQ(f.Inventory().surikenCurrentQty, 10);
  f.MoveTo(test::kAwayX);
  // Sound 13 from the first refusal has to end first, or the check for silence on the second visit
  // would hear the old one.
  f.Quiet();
  f.MoveTo(test::kBundleX);
  EXPECT_FALSE(f.Sounding(13));
  EXPECT_FALSE(puff->IsPlaying());
  EXPECT_TRUE(f.Present("Shuriken Bundle/Sprite"));
  // Once shurikens are spent the bundle can be taken after all.
  f.MoveTo(test::kAwayX);
  // The remembered refusal silences only the message and does not block the pickup: 10 - 5 leaves
  // 5, and the bundle's 3 make 8.
  f.Inventory().RemoveShurikens(5);
  f.MoveTo(test::kBundleX);
  EXPECT_EQ(f.Inventory().surikenCurrentQty, 8);
  EXPECT_FALSE(f.Present("Shuriken Bundle/Sprite"));
}

// The heal is the maximum divided by 3 in whole numbers, and expectedHeal is its size before
// clamping. At 90 of 100 the potion still records 33, although only 10 points fit.
struct PotionCase {
  int maxHealth;
  int health;
  int expectedHealth;
  int expectedHeal;
};
class HealthPotionTest : public ::testing::TestWithParam<PotionCase> {};

TEST_P(HealthPotionTest, HealsAThirdOfTheMaximumClampedAndIsConsumedWithTheHealSound) {
  const PotionCase c = GetParam();
  PickupFixture f;
  f.Stats().maxHealth = c.maxHealth;
  f.health->currentHealth = c.health;
  f.MoveTo(test::kPotionX);
  EXPECT_EQ(f.health->currentHealth, c.expectedHealth);
  // The potion's root is still there after the pickup, so its fields can be read even though the
  // sprite is gone.
  auto* potion = f.game.Find("Health Potion")->GetComponent<HealthPotion>();
  EXPECT_EQ(potion->restoreHealthAmount, c.expectedHeal);
  EXPECT_TRUE(potion->isPickedUp);
  EXPECT_TRUE(f.Sounding(4));
  EXPECT_FALSE(f.Sounding(13));
  EXPECT_FALSE(f.Present("Health Potion/Sprite"));
}

// A maximum of 2 gives 2 / 3 = 0, so health stays at 1 and the potion is used up all the same.
// With 150 the heal is 50, which takes 10 to 60.
INSTANTIATE_TEST_SUITE_P(Amounts, HealthPotionTest,
                         ::testing::Values(PotionCase{100, 90, 100, 33}, PotionCase{100, 50, 83, 33},
                                           PotionCase{2, 1, 1, 0}, PotionCase{150, 10, 60, 50}));

TEST(HealthPotionRefusalTest, AtFullHealthThePotionStaysAndSaysSoOnlyTheFirstTime) {
  PickupFixture f;
  auto* puff = f.game->FindPath("Health Potion/Full Puff")->GetComponent<ParticleEffect>();
  f.MoveTo(test::kPotionX);
  EXPECT_TRUE(f.Sounding(13));
  EXPECT_FALSE(f.Sounding(4));
  EXPECT_TRUE(puff->IsPlaying() || puff->IsAlive());
  f.MoveTo(test::kAwayX);
  f.Quiet();
  f.MoveTo(test::kPotionX);
  EXPECT_FALSE(f.Sounding(13));
  EXPECT_TRUE(f.Present("Health Potion/Sprite"));
  f.MoveTo(test::kAwayX);
  // A wound makes the refused potion usable again: 40 + 33 = 73.
  f.health->currentHealth = 40;
  f.MoveTo(test::kPotionX);
  EXPECT_EQ(f.health->currentHealth, 73);
}

TEST(HealingShrineTest, FillsAWoundedPlayerOnEveryVisitAndIsSilentAtFullHealth) {
  PickupFixture f;
  f.MoveTo(test::kShrineX);
  EXPECT_EQ(f.health->currentHealth, 100);
  EXPECT_FALSE(f.Sounding(4));
  f.MoveTo(test::kAwayX);
  // Two visits show that the shrine is not used up. The ninja is wounded again before each one,
  // and the quiet time at the end keeps the first heal sound from passing for the second.
  for (int visit = 0; visit < 2; ++visit) {
    f.health->currentHealth = 1;
    f.MoveTo(test::kShrineX);
    EXPECT_EQ(f.health->currentHealth, 100);
    EXPECT_TRUE(f.Sounding(4));
    EXPECT_TRUE(f.Present("Healing Shrine"));
    f.MoveTo(test::kAwayX);
    f.Quiet();
  }
}

// Loot is the same coin and bundle with a body: an enemy or a crate throws it out, it
// settles on the ground and the ninja takes it as it walks by.
TEST(LootPickupTest, ABrokenLootCrateThrowsOutCoinsAndABundleThatTheNinjaCollects) {
  PickupFixture f(R"({"name": "Loot Crate", "template": "templates/crate.json", "position": [14, 0],
      "overrides": {"Destructible": {"debrisPrefab": "templates/crate_debris_loot.json"}}})");
  f.game.Find("Loot Crate")->GetComponent<Destructible>()->GetDamage(99);
  f.Step(120);  // thrown out and settled
  const auto loot = f.game->FindAllWithTag("Pickup");
  int coins = 0, bundles = 0;
  for (Entity* e : loot) {
    // The fixture's own coin and bundle lie on the strip as well; having a PhysicsBody is what
    // sets the thrown loot apart from them.
    coins += e->GetComponent<SakuraCoinPickup>() && e->GetComponent<PhysicsBody>() ? 1 : 0;
    bundles += e->GetComponent<ShurikenPickup>() && e->GetComponent<PhysicsBody>() ? 1 : 0;
  }
  ASSERT_EQ(coins, 2);
  ASSERT_EQ(bundles, 1);
  // Sweeps the ninja over the ground around the crate in quarter steps, one frame each, because
  // the loot may settle anywhere near it. The range starts at 6, clear of the placed coin at -10
  // and bundle at -5, so the totals come from loot alone: two coins at 1 or 2 each give 2 to 4.
  for (float x = 6.0f; x <= 19.5f; x += 0.25f) {
    f.body->SetPosition({x, 0.68f});
    f.body->SetVelocity({0.0f, 0.0f});
    f.Step();
  }
  EXPECT_GE(f.Inventory().coins, 2);
  EXPECT_LE(f.Inventory().coins, 4);
  EXPECT_EQ(f.Inventory().surikenCurrentQty, 3);
}

// A snapshot of the values that the motion components change, taken so that two moments can be
// compared.
struct Pose {
  float rotation;
  float scale;
  float y;
};
Pose PoseOf(Entity* e) { return {e->localRotation(), e->localScale().y, e->Position().y}; }

TEST(PickupMotionTest, SpinPulseAndBobFollowGameTimeAndStandStillWhilePaused) {
  PickupFixture f;
  Entity* bundle = f.game->FindPath("Shuriken Bundle/Sprite");
  Entity* potion = f.game->FindPath("Health Potion/Sprite");
  const Pose b0 = PoseOf(bundle), p0 = PoseOf(potion);
  f.Step(20);
  const Pose b1 = PoseOf(bundle), p1 = PoseOf(potion);
  EXPECT_NE(b1.rotation, b0.rotation);
  EXPECT_NE(b1.y, b0.y);
  EXPECT_NE(p1.scale, p0.scale);
  EXPECT_NE(p1.y, p0.y);

  // The steps go on at time scale 0, so the components may still be updated but get no game time.
  // Exact equality is intended, since even a tiny drift would mean that something moved.
  f.game->SetTimeScale(0.0f);
  f.Step(60);
  const Pose b2 = PoseOf(bundle), p2 = PoseOf(potion);
  EXPECT_EQ(b2.rotation, b1.rotation);
  EXPECT_EQ(b2.y, b1.y);
  EXPECT_EQ(p2.scale, p1.scale);
  EXPECT_EQ(p2.y, p1.y);

  f.game->SetTimeScale(1.0f);
  f.Step(5);
  EXPECT_NE(PoseOf(bundle).rotation, b2.rotation);
}

TEST(PickupMotionTest, BobAndPulseSwingAroundWhereThePickupWasPlaced) {
  PickupFixture f;
  Entity* potion = f.game->FindPath("Health Potion/Sprite");
  // The swing is measured from the height that the component stored for itself, which must be the
  // 0.9 at which the fixture placed the potion.
  const float startY = potion->GetComponent<UpDownPickups>()->originalY;
  EXPECT_NEAR(startY, 0.9f, 1e-4f);
  // The limits start far outside the possible range, so the first frame replaces all four.
  // Afterwards the height must have reached 0.12 to either side of the start, and the scale 0.08
  // to either side of 1.
  float lowY = 1e9f, highY = -1e9f, lowS = 1e9f, highS = -1e9f;
  for (int i = 0; i < 400; ++i) {  // past one whole swing of each
    f.Step();
    lowY = std::min(lowY, potion->Position().y);
    highY = std::max(highY, potion->Position().y);
    lowS = std::min(lowS, potion->localScale().x);
    highS = std::max(highS, potion->localScale().x);
    EXPECT_EQ(potion->localScale().x, potion->localScale().y);
  }
  EXPECT_NEAR(highY - startY, 0.12f, 0.01f);
  EXPECT_NEAR(startY - lowY, 0.12f, 0.01f);
  EXPECT_NEAR(highS, 1.08f, 0.01f);
  EXPECT_NEAR(lowS, 0.92f, 0.01f);
}

}  // namespace
}  // namespace kb
