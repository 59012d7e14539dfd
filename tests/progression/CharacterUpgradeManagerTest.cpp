// The upgrade panel of the shipped content: prices, refusals and its labels.

#include <gtest/gtest.h>

#include "platform/ui/TextLabel.h"
#include "progression/CharacterUpgradeManager.h"
#include "progression/PlayerInventory.h"
#include "progression/PlayerStats.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Each test starts in the Upgrades scene with the panel already shown. The inventory and stats
// come from the manager's own references, so a test changes the same objects that a purchase reads
// and writes. A fatal failure in SetUp makes gtest skip the test body, so manager is not null by
// the time a test uses it.
class UpgradePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game->LoadSceneNow("Upgrades"));
    game.Step(2);
    Entity* panel = game->FindPath("Canvas/Upgrade Panel");
    ASSERT_NE(panel, nullptr);
    manager = panel->GetComponent<CharacterUpgradeManager>();
    ASSERT_NE(manager, nullptr);
    panel->SetActive(true);  // shown, as the menu's upgrade button does
  }
  // The path is relative to the panel and must name an entity with a TextLabel, because neither
  // lookup is checked before it is used.
  std::string Label(const char* path) {
    return game->FindPath(std::string("Canvas/Upgrade Panel/") + path)->GetComponent<TextLabel>()->GetText();
  }
  PlayerInventory& inventory() { return *manager->playerInventory; }
  PlayerStats& stats() { return *manager->playerStats; }

  test::TestGame game;
  CharacterUpgradeManager* manager = nullptr;
};

TEST_F(UpgradePanelTest, StartsHiddenWithItsLabelsFilled) {
  // The fixture has already shown the panel of its own game, so the hidden start has to be looked
  // at in a second one.
  test::TestGame fresh;
  ASSERT_TRUE(fresh->LoadSceneNow("Upgrades"));
  fresh.Step(1);
  Entity* panel = fresh->FindPath("Canvas/Upgrade Panel");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(fresh->FindPath("Canvas/Upgrade Panel/Health/Value")->GetComponent<TextLabel>()->GetText(), "100");
  EXPECT_EQ(fresh->FindPath("Canvas/Upgrade Panel/Coins/Value")->GetComponent<TextLabel>()->GetText(), "0");
}

TEST_F(UpgradePanelTest, ThreeDamageUpgradesCost18AndShowTheNextPrice) {
  // Each damage upgrade raises the price by 5, so 1 + 6 + 11 = 18 uses up the coins exactly and a
  // fourth would cost 16.
  inventory().AddCoins(18);
  manager->UpgradeDamage();
  manager->UpgradeDamage();
  manager->UpgradeDamage();
  EXPECT_EQ(inventory().coins, 0);
  EXPECT_EQ(stats().damage, 4);
  EXPECT_EQ(Label("Damage/Value"), "4");
  EXPECT_EQ(Label("Damage/Cost"), "16");
  EXPECT_EQ(Label("Coins/Value"), "0");
  EXPECT_EQ(game->store().GetInt("PlayerDamage", 0), 4);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(game->store().GetInt("PlayerCoins", -1), 0);
}

TEST_F(UpgradePanelTest, CoinsEqualToThePriceBuyTheUpgrade) {
  inventory().AddCoins(1);
  manager->UpgradeMaxHealth();
  EXPECT_EQ(inventory().coins, 0);
  EXPECT_EQ(stats().maxHealth, 110);
  EXPECT_EQ(game->store().GetInt("PlayerMaxHealth", 0), 110);
  EXPECT_EQ(Label("Health/Cost"), "11");
}

TEST_F(UpgradePanelTest, OneCoinShortChangesNothingAndRewritesNoLabel) {
  inventory().AddCoins(5);
  manager->UpgradeDamage();  // 1 spent, the next costs 6
  ASSERT_EQ(inventory().coins, 4);
  // Mark the labels: a refusal must leave every one of them alone.
  for (const char* path : {"Damage/Value", "Damage/Cost", "Coins/Value", "Health/Value"})
    game->FindPath(std::string("Canvas/Upgrade Panel/") + path)->GetComponent<TextLabel>()->SetText("mark");
  // Counted after the successful purchase, so that only a write by the refused one could change
  // it.
  const int flushes = game->store().FlushCount();
  manager->UpgradeDamage();
  EXPECT_EQ(inventory().coins, 4);
  EXPECT_EQ(stats().damage, 2);
  EXPECT_EQ(stats().damageUpgradeCost, 6);
  EXPECT_EQ(game->store().FlushCount(), flushes);
  for (const char* path : {"Damage/Value", "Damage/Cost", "Coins/Value", "Health/Value"}) EXPECT_EQ(Label(path), "mark");
}

TEST_F(UpgradePanelTest, APurchaseReachesTheDiskAsOneWriteOfCoinsAndUpgrade) {
  inventory().AddCoins(7);
  const int flushes = game->store().FlushCount();
  manager->UpgradeMaxHealth();
  EXPECT_EQ(game->store().FlushCount(), flushes + 1);
  // A second Store on the same path shows what reached the file, not what the running game holds
  // in memory. The 7 coins less the price of 1 leave 6.
  Store onDisk(game->store().Path());
  EXPECT_EQ(onDisk.GetInt("PlayerCoins", -1), 6);
  EXPECT_EQ(onDisk.GetInt("PlayerMaxHealth", -1), 110);
  EXPECT_EQ(onDisk.GetInt("PlayerHealthCost", -1), 11);
}

TEST_F(UpgradePanelTest, CloseHidesThePanelAndShowingItAgainRefreshesTheLabels) {
  manager->CloseWindowPanel();
  EXPECT_FALSE(game->FindPath("Canvas/Upgrade Panel")->activeSelf());
  // No upgrade is bought after this, so the label has to pick up the 30 when the panel is
  // activated.
  inventory().AddCoins(30);  // coins won in a level while the panel was hidden
  game->FindPath("Canvas/Upgrade Panel")->SetActive(true);
  EXPECT_EQ(Label("Coins/Value"), "30");
}

}  // namespace
}  // namespace kb
