#pragma once
// The upgrade panel: shows the player's combat values, their next prices and the coins,
// and buys one upgrade at a time. Not enough coins is a silent refusal. A purchase (the
// coins spent and the upgrade) is saved as one write of the store.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PlayerInventory;
class PlayerStats;
class TextLabel;

class CharacterUpgradeManager : public Component {
 public:
  std::shared_ptr<PlayerStats> playerStats;
  std::shared_ptr<PlayerInventory> playerInventory;
  Ref<TextLabel> damageText;
  Ref<TextLabel> damageSurikenText;
  Ref<TextLabel> maxHealthText;
  Ref<TextLabel> currentMoneyText;
  Ref<TextLabel> damageUpgradeCostText;
  Ref<TextLabel> damageSurikenUpgradeCostText;
  Ref<TextLabel> maxHealthUpgradeCostText;

  void UpgradeDamage();
  void UpgradeDamageSuriken();
  void UpgradeMaxHealth();
  void CloseWindowPanel();

  void OnEnable() override;
  void OnFirstFrame() override;

 private:
  /// Spends `price` and applies the upgrade; nothing at all when the coins fall short.
  void Buy(int price, void (PlayerStats::*effect)());
  void UpdateUI();
};

}  // namespace kb
