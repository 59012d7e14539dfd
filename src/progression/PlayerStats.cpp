/*
 * Keeps the combat values and upgrade prices in step with the store. Enabling the asset loads the
 * saved numbers over its own; each Increase method then raises one value and its price in memory
 * and writes all six through SaveStats. The cost steps are not saved, so they stay with the asset.
 */
#include "progression/PlayerStats.h"

#include <algorithm>
#include <climits>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {


KB_REFLECT(PlayerStats) {
  t.Field("damage", &PlayerStats::damage);
  t.Field("maxHealth", &PlayerStats::maxHealth);
  t.Field("surikenDamage", &PlayerStats::surikenDamage);
  t.Field("damageUpgradeCost", &PlayerStats::damageUpgradeCost);
  t.Field("healthUpgradeCost", &PlayerStats::healthUpgradeCost);
  t.Field("surikenDamageUpgradeCost", &PlayerStats::surikenDamageUpgradeCost);
  t.Field("damageCostIncrease", &PlayerStats::damageCostIncrease);
  t.Field("healthCostIncrease", &PlayerStats::healthCostIncrease);
  t.Field("surikenDamageCostIncrease", &PlayerStats::surikenDamageCostIncrease);
  t.Op("LoadStats", &PlayerStats::LoadStats);
  t.Op("IncreaseDamage", &PlayerStats::IncreaseDamage);
  t.Op("IncreaseMaxHealth", &PlayerStats::IncreaseMaxHealth);
  t.Op("IncreaseSurikenDamage", &PlayerStats::IncreaseSurikenDamage);
}

void PlayerStats::LoadStats() {
  // Play only ever raises these from the asset's values, so a saved damage or health
  // below 1 (or a price below 0) comes from a broken or hand-edited save: it is
  // reported and replaced by the asset's value. One write for all the repairs.
  Store& store = engine().store();
  Store::Transaction repairs(store);
  // The lower bound never exceeds the fallback: an asset damage of 0 with a lowest of 1 gives
  // min(1, 0) = 0, so the default stays inside its own range.
  auto read = [&store](const char* key, int current, int lowest) {
    return store.GetIntWithin(key, current, std::min(lowest, current), INT_MAX);
  };
  damage = read(DamageKey, damage, 1);
  maxHealth = read(MaxHealthKey, maxHealth, 1);
  surikenDamage = read(SurikenDamageKey, surikenDamage, 1);
  damageUpgradeCost = read(DamageCostKey, damageUpgradeCost, 0);
  healthUpgradeCost = read(HealthCostKey, healthUpgradeCost, 0);
  surikenDamageUpgradeCost = read(SurikenDamageCostKey, surikenDamageUpgradeCost, 0);
}

// Writes all six even though an upgrade changes one pair; in a purchase this runs inside Buy's
// open transaction, together with the coins.
void PlayerStats::SaveStats() {
  Store& store = engine().store();
  store.SetInt(DamageKey, damage);
  store.SetInt(MaxHealthKey, maxHealth);
  store.SetInt(SurikenDamageKey, surikenDamage);
  store.SetInt(DamageCostKey, damageUpgradeCost);
  store.SetInt(HealthCostKey, healthUpgradeCost);
  store.SetInt(SurikenDamageCostKey, surikenDamageUpgradeCost);
  store.Flush();
}

void PlayerStats::IncreaseDamage() {
  // Saturation holds the value at the int limit; wrapping to a negative number would make the next
  // load reject it.
  damage = SaturatingAdd(damage, 1);
  damageUpgradeCost = SaturatingAdd(damageUpgradeCost, damageCostIncrease);
  SaveStats();
}

void PlayerStats::IncreaseMaxHealth() {
  // Health moves in tens where the two damages move by one; with the default step of 10, a price
  // of 1 becomes 11, then 21.
  maxHealth = SaturatingAdd(maxHealth, 10);
  healthUpgradeCost = SaturatingAdd(healthUpgradeCost, healthCostIncrease);
  SaveStats();
}

void PlayerStats::IncreaseSurikenDamage() {
  surikenDamage = SaturatingAdd(surikenDamage, 1);
  surikenDamageUpgradeCost = SaturatingAdd(surikenDamageUpgradeCost, surikenDamageCostIncrease);
  SaveStats();
}

}  // namespace kb
