#pragma once
// What the player carries between levels and sessions: coins and shurikens, with the
// shuriken capacity. One shared instance (a data asset); every change is written
// through to the store and flushed at once.

#include <string>

#include "platform/core/DataAsset.h"

namespace kb {

class PlayerInventory : public DataAsset {
 public:
  static constexpr const char* CoinsKey = "PlayerCoins";
  static constexpr const char* ShurikensKey = "PlayerShurikens";

  int surikenCurrentQty = 0;
  int coins = 0;
  int maxShurikenStorage = 0;

  void OnEnable() override { LoadInventory(); }

  void AddCoins(int amount);
  /// False, changing and saving nothing, when the coins do not cover `amount`.
  bool SpendCoins(int amount);
  void AddShurikens(int amount);
  void RemoveShurikens(int amount);
  void AddUnconfirmedCoins(int amount);
  void ConfirmCoins();
  void ResetUnconfirmedCoins();

  int UnconfirmedCoins() const { return unconfirmedCoins; }

 private:
  void SaveInventory();
  void LoadInventory();

  int unconfirmedCoins = 0;
};

}  // namespace kb
