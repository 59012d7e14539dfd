#include "progression/PlayerInventory.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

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
  coins += amount;
  SaveInventory();
}

bool PlayerInventory::SpendCoins(int amount) {
  if (coins < amount) return false;
  coins -= amount;
  SaveInventory();
  return true;
}

void PlayerInventory::AddShurikens(int amount) {
  // The clamp applies to the sum: a count above a lowered capacity comes down to it.
  surikenCurrentQty = std::min(surikenCurrentQty + amount, maxShurikenStorage);
  SaveInventory();
}

void PlayerInventory::RemoveShurikens(int amount) {
  surikenCurrentQty = std::max(surikenCurrentQty - amount, 0);
  SaveInventory();
}

void PlayerInventory::AddUnconfirmedCoins(int amount) {
  unconfirmedCoins += amount;
  SaveInventory();
}

void PlayerInventory::ConfirmCoins() {
  coins += unconfirmedCoins;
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
  const Store& store = engine().store();
  coins = store.GetInt(CoinsKey, 0);
  surikenCurrentQty = store.GetInt(ShurikensKey, 0);
}

}  // namespace kb
