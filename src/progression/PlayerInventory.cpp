#include "progression/PlayerInventory.h"

#include <algorithm>
#include <climits>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

// A saved coin count may stand at the 32-bit limit: more coins stop there instead of
// wrapping round to a debt. A bundle of a huge number of shurikens fills the pouch
// rather than wrapping round to an empty one.

KB_REFLECT(PlayerInventory) {
  t.Field("surikenCurrentQty", &PlayerInventory::surikenCurrentQty);
  t.Field("coins", &PlayerInventory::coins);
  t.Field("maxShurikenStorage", &PlayerInventory::maxShurikenStorage);
  t.Op("AddCoins", &PlayerInventory::AddCoins);
  t.Op("AddShurikens", &PlayerInventory::AddShurikens);
  t.Op("RemoveShurikens", &PlayerInventory::RemoveShurikens);
  t.Op("AddUnconfirmedCoins", &PlayerInventory::AddUnconfirmedCoins);
  t.Op("ConfirmCoins", &PlayerInventory::ConfirmCoins);
  t.Op("ResetUnconfirmedCoins", &PlayerInventory::ResetUnconfirmedCoins);
}

void PlayerInventory::AddCoins(int amount) {
  coins = SaturatingAdd(coins, amount);
  SaveInventory();
}

bool PlayerInventory::SpendCoins(int amount) {
  if (coins < amount) return false;
  coins = SaturatingAdd(coins, -static_cast<long long>(amount));
  SaveInventory();
  return true;
}

void PlayerInventory::AddShurikens(int amount) {
  // The clamp applies to the sum: a count above a lowered capacity comes down to it.
  surikenCurrentQty = std::min(SaturatingAdd(surikenCurrentQty, amount), maxShurikenStorage);
  SaveInventory();
}

void PlayerInventory::RemoveShurikens(int amount) {
  surikenCurrentQty = std::max(SaturatingAdd(surikenCurrentQty, -static_cast<long long>(amount)), 0);
  SaveInventory();
}

void PlayerInventory::AddUnconfirmedCoins(int amount) {
  unconfirmedCoins = SaturatingAdd(unconfirmedCoins, amount);
  SaveInventory();
}

void PlayerInventory::ConfirmCoins() {
  coins = SaturatingAdd(coins, unconfirmedCoins);
  unconfirmedCoins = 0;
  SaveInventory();
}

void PlayerInventory::ResetUnconfirmedCoins() {
  unconfirmedCoins = 0;
  SaveInventory();
}

void PlayerInventory::SaveInventory() {
  Store& store = engine().store();
  store.SetInt(CoinsKey, coins);
  store.SetInt(ShurikensKey, surikenCurrentQty);
  store.Flush();
}

void PlayerInventory::LoadInventory() {
  // Spending never goes below zero, so a negative count is a broken or hand-edited save
  // (reported, and read as none). A stock above the pouch comes down to it, as a pickup
  // would bring it.
  Store& store = engine().store();
  Store::Transaction repairs(store);
  coins = store.GetIntWithin(CoinsKey, 0, 0, INT_MAX);
  surikenCurrentQty = std::min(store.GetIntWithin(ShurikensKey, 0, 0, INT_MAX), std::max(maxShurikenStorage, 0));
}

}  // namespace kb
