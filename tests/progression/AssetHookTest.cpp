// Event hooks that call the shared data assets: the inventory's coin operations and the
// stats' upgrades bound from scene data reach the one shared instance and the store;
// a call naming a missing asset, a wrong class or operation is reported at load.

#include <gtest/gtest.h>

#include "platform/core/EventHook.h"
#include "platform/core/Reflection.h"
#include "progression/PlayerInventory.h"
#include "progression/PlayerStats.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Holds a hook that the test fires.
class HookHolder : public Component {
 public:
  EventHook onFire;
};

KB_REFLECT(HookHolder) { t.Field("onFire", &HookHolder::onFire); }

std::string SceneWithHook(const std::string& calls) {
  return R"({"entities": [{"name": "Holder", "components": [{"type": "HookHolder", "onFire": )" + calls +
         "}]}]}";
}

TEST(AssetHookTest, HooksReachTheSharedInventoryAndStats) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(SceneWithHook(R"([
    {"asset": "data/PlayerInventory.json", "op": "AddUnconfirmedCoins", "arg": 7},
    {"asset": "data/PlayerInventory.json", "component": "PlayerInventory", "op": "ConfirmCoins"},
    {"asset": "data/PlayerInventory.json", "op": "AddUnconfirmedCoins", "arg": 3},
    {"asset": "data/PlayerInventory.json", "op": "ResetUnconfirmedCoins"},
    {"asset": "data/PlayerStats.json", "op": "IncreaseDamage"}])")));
  EXPECT_FALSE(game.log().ContainsError("")) << "no error at load";
  std::string error;
  auto inventory = std::dynamic_pointer_cast<PlayerInventory>(game->assets().GetDataAsset("data/PlayerInventory.json", error));
  auto stats = std::dynamic_pointer_cast<PlayerStats>(game->assets().GetDataAsset("data/PlayerStats.json", error));
  ASSERT_TRUE(inventory && stats);
  const int damage = stats->damage;

  game.Find("Holder")->GetComponent<HookHolder>()->onFire.Invoke();
  // The same instances every component of the game holds, and the store behind them.
  EXPECT_EQ(inventory->coins, 7);
  EXPECT_EQ(inventory->UnconfirmedCoins(), 0);
  EXPECT_EQ(game->store().GetInt(PlayerInventory::CoinsKey, 0), 7);
  EXPECT_EQ(stats->damage, damage + 1);
  EXPECT_EQ(game->store().GetInt(PlayerStats::DamageKey, 0), damage + 1);
}

TEST(AssetHookTest, BadAssetCallsAreReportedWithTheirField) {
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {R"({"asset": "data/NoSuchThing.json", "op": "ConfirmCoins"})", "cannot load the data asset data/NoSuchThing.json"},
      {R"({"asset": "data/PlayerInventory.json", "op": "IncreaseDamage"})",
       "data/PlayerInventory.json (PlayerInventory) has no operation 'IncreaseDamage'"},
      {R"({"asset": "data/PlayerInventory.json", "op": "AddUnconfirmedCoins", "arg": "lots"})",
       "the operation AddUnconfirmedCoins takes a whole number"},
      {R"({"asset": "data/PlayerStats.json", "component": "PlayerInventory", "op": "ConfirmCoins"})",
       "data/PlayerStats.json is a PlayerStats, not a PlayerInventory"},
      {R"({"asset": "data/PlayerInventory.json", "entity": "Holder", "op": "ConfirmCoins"})",
       "a call needs \"entity\", \"component\" and \"op\", or \"asset\" and \"op\""},
      {R"({"asset": "../outside.json", "op": "ConfirmCoins"})", "cannot load the data asset ../outside.json"},
      {R"({"asset": 3, "op": "ConfirmCoins"})", "a call needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    test::TestGame game;
    game.LoadScene(SceneWithHook(std::string("[") + c.call + "]"));
    EXPECT_TRUE(game.log().ContainsError(c.error));
    EXPECT_TRUE(game.log().ContainsError("entity 'Holder', component 'HookHolder', field 'onFire[0]'"));
    EXPECT_TRUE(game.Find("Holder")->GetComponent<HookHolder>()->onFire.Empty());
  }
}

}  // namespace
}  // namespace kb
