/*
 * Copies the player's health, coins and shurikens into a slider and text labels. OnCreate
 * publishes the component through `instance` and looks up the player's health; OnFirstFrame then
 * sets the bar's maximum and fills every readout. Later calls to the Update methods rewrite one
 * readout each from the live values, and the health one reads its maximum back from the bar, so
 * the bar has to be filled first. A label or bar left unset is skipped.
 */
#include "screens/PlayerStatusUI.h"

#include <charconv>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerHealth.h"
#include "progression/PlayerInventory.h"
#include "progression/PlayerStats.h"

namespace kb {

PlayerStatusUI* PlayerStatusUI::instance = nullptr;

KB_REFLECT(PlayerStatusUI) {
  t.Field("playerHealthBar", &PlayerStatusUI::playerHealthBar);
  t.Field("healthValueText", &PlayerStatusUI::healthValueText);
  t.Field("shurikenCurrentQuantity", &PlayerStatusUI::shurikenCurrentQuantity);
  t.Field("coinsHave", &PlayerStatusUI::coinsHave);
  t.Field("playerInventory", &PlayerStatusUI::playerInventory);
  t.Op("UpdateHealthUI", &PlayerStatusUI::UpdateHealthUI);
  t.Op("UpdateCoinsUI", &PlayerStatusUI::UpdateCoinsUI);
  t.Op("UpdateShurikensUI", &PlayerStatusUI::UpdateShurikensUI);
}

namespace {

// "{0} / {1}" with both numbers in decimal.
std::string OverText(int value, const std::string& over) { return std::to_string(value) + " / " + over; }

// The bar's maximum always holds a whole value; printed in the shortest plain form it
// reads like the integer ("100", not "100.0", and "100000", not "1e+05").
std::string Shortest(float value) {
  // The largest float has 39 digits before the point in fixed form, so 64 characters are enough.
  // to_chars writes no terminator, hence the string is built from the range up to `end`.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

}  // namespace

void PlayerStatusUI::OnCreate() {
  playerHealth = engine().FindFirst<PlayerHealth>(true);
  instance = this;
}

// A later scene without a status display must find none rather than a destroyed one.
void PlayerStatusUI::OnRemove() {
  // A newer display may already have taken `instance` over, so only the current holder clears it.
  if (instance == this) instance = nullptr;
}

void PlayerStatusUI::OnFirstFrame() {
  if (!playerHealth) playerHealth = engine().FindFirst<PlayerHealth>(true);
  const PlayerHealth* health = playerHealth.Get();
  // Without a player or its stats the maximum falls back to 0; with no player at all the readout
  // is "0 / 0".
  const int maxHealth = health && health->playerStats ? health->playerStats->maxHealth : 0;
  const int current = health ? health->GetPlayerCurrentHealth() : 0;
  if (Slider* bar = playerHealthBar.Get()) {
    bar->SetMaxValue(static_cast<float>(maxHealth));
    bar->SetValueWithoutNotify(static_cast<float>(current));
  }
  if (TextLabel* text = healthValueText.Get()) text->SetText(OverText(current, std::to_string(maxHealth)));
  UpdateShurikensUI();
  UpdateCoinsUI();
}

void PlayerStatusUI::UpdateHealthUI() {
  const PlayerHealth* health = playerHealth.Get();
  if (!health) return;
  const int current = health->GetPlayerCurrentHealth();
  Slider* bar = playerHealthBar.Get();
  if (bar) bar->SetValueWithoutNotify(static_cast<float>(current));
  // With a bar maximum of 100 and 75 health left this writes "75 / 100"; maxHealth itself is not
  // read again here.
  if (TextLabel* text = healthValueText.Get()) text->SetText(OverText(current, Shortest(bar ? bar->maxValue : 0.0f)));
}

void PlayerStatusUI::UpdateCoinsUI() {
  if (!playerInventory) return;
  if (TextLabel* text = coinsHave.Get()) text->SetText(std::to_string(playerInventory->coins));
}

void PlayerStatusUI::UpdateShurikensUI() {
  if (!playerInventory) return;
  if (TextLabel* text = shurikenCurrentQuantity.Get())
    text->SetText(OverText(playerInventory->surikenCurrentQty, std::to_string(playerInventory->maxShurikenStorage)));
}

}  // namespace kb
