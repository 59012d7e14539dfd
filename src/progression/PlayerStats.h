#pragma once
// The player's permanent combat values and the price of the next upgrade of each. One
// shared instance (a data asset); the six persisted values are written through to the
// store on every upgrade.

#include "platform/core/DataAsset.h"

namespace kb {

class PlayerStats : public DataAsset {
 public:
  static constexpr const char* DamageKey = "PlayerDamage";
  static constexpr const char* MaxHealthKey = "PlayerMaxHealth";
  static constexpr const char* SurikenDamageKey = "PlayerSurikenDamage";
  static constexpr const char* DamageCostKey = "PlayerDamageCost";
  static constexpr const char* HealthCostKey = "PlayerHealthCost";
  static constexpr const char* SurikenDamageCostKey = "PlayerSurikenDamageCost";

  int damage = 0;
  int maxHealth = 0;
  int surikenDamage = 0;
  int damageUpgradeCost = 1;
  int healthUpgradeCost = 1;
  int surikenDamageUpgradeCost = 1;
  int damageCostIncrease = 5;
  int healthCostIncrease = 10;
  int surikenDamageCostIncrease = 5;

  void OnEnable() override { LoadStats(); }

  /// Reads the six persisted values, each with its current value as the default.
  void LoadStats();
  void IncreaseDamage();
  void IncreaseMaxHealth();
  void IncreaseSurikenDamage();

 private:
  void SaveStats();
};

}  // namespace kb
