/*
 * Sells upgrades from a panel: each upgrade operation hands its current price and a PlayerStats
 * method to Buy, which takes the coins from PlayerInventory, applies the method and redraws the
 * labels. Prices live in PlayerStats, so a purchase changes both the value and the next price
 * shown. The two shared assets hold the state; this component has only references to them and to
 * its labels.
 */
#include "progression/CharacterUpgradeManager.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/ui/TextLabel.h"
#include "progression/PlayerInventory.h"
#include "progression/PlayerStats.h"

namespace kb {

KB_REFLECT(CharacterUpgradeManager) {
  t.Field("playerStats", &CharacterUpgradeManager::playerStats);
  t.Field("playerInventory", &CharacterUpgradeManager::playerInventory);
  t.Field("damageText", &CharacterUpgradeManager::damageText);
  t.Field("damageSurikenText", &CharacterUpgradeManager::damageSurikenText);
  t.Field("maxHealthText", &CharacterUpgradeManager::maxHealthText);
  t.Field("currentMoneyText", &CharacterUpgradeManager::currentMoneyText);
  t.Field("damageUpgradeCostText", &CharacterUpgradeManager::damageUpgradeCostText);
  t.Field("damageSurikenUpgradeCostText", &CharacterUpgradeManager::damageSurikenUpgradeCostText);
  t.Field("maxHealthUpgradeCostText", &CharacterUpgradeManager::maxHealthUpgradeCostText);
  t.Op("UpgradeDamage", &CharacterUpgradeManager::UpgradeDamage);
  t.Op("UpgradeDamageSuriken", &CharacterUpgradeManager::UpgradeDamageSuriken);
  t.Op("UpgradeMaxHealth", &CharacterUpgradeManager::UpgradeMaxHealth);
  t.Op("CloseWindowPanel", &CharacterUpgradeManager::CloseWindowPanel);
}

// Coins can change while the panel is closed, so the labels are rewritten each time it opens.
void CharacterUpgradeManager::OnEnable() { UpdateUI(); }

// The panel starts hidden, with its labels already filled.
void CharacterUpgradeManager::OnFirstFrame() {
  UpdateUI();
  entity().SetActive(false);
}

void CharacterUpgradeManager::UpgradeDamage() {
  // The test comes first because the price is read through the pointer; without stats the press
  // does nothing.
  if (playerStats) Buy(playerStats->damageUpgradeCost, &PlayerStats::IncreaseDamage);
}

void CharacterUpgradeManager::UpgradeDamageSuriken() {
  if (playerStats) Buy(playerStats->surikenDamageUpgradeCost, &PlayerStats::IncreaseSurikenDamage);
}

void CharacterUpgradeManager::UpgradeMaxHealth() {
  if (playerStats) Buy(playerStats->healthUpgradeCost, &PlayerStats::IncreaseMaxHealth);
}

void CharacterUpgradeManager::CloseWindowPanel() { entity().SetActive(false); }

// `price` is a copy taken before the effect raises the stored cost: with a cost of 10 and a step
// of 5, 10 is paid and 15 is shown next.
void CharacterUpgradeManager::Buy(int price, void (PlayerStats::*effect)()) {
  if (!playerInventory) return;
  {
    // The coins paid and the upgrade bought reach the disk in one write: a game killed
    // mid-purchase keeps either both or neither.
    Store::Transaction purchase(engine().store());
    // Payment goes first since it can refuse; a refusal has written nothing and leaves before the
    // effect and the redraw.
    if (!playerInventory->SpendCoins(price)) return;
    (playerStats.get()->*effect)();
  }
  // Placed after the block, so the transaction has closed before the labels are drawn.
  UpdateUI();
}

void CharacterUpgradeManager::UpdateUI() {
  auto write = [](const Ref<TextLabel>& label, int value) {
    if (TextLabel* l = label.Get()) l->SetText(std::to_string(value));
  };
  if (playerStats) {
    write(damageText, playerStats->damage);
    write(damageUpgradeCostText, playerStats->damageUpgradeCost);
    write(damageSurikenText, playerStats->surikenDamage);
    write(damageSurikenUpgradeCostText, playerStats->surikenDamageUpgradeCost);
    write(maxHealthText, playerStats->maxHealth);
    write(maxHealthUpgradeCostText, playerStats->healthUpgradeCost);
  }
  if (playerInventory) write(currentMoneyText, playerInventory->coins);
}

}  // namespace kb
