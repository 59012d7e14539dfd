/*
 * Links the player's death to the death screen: the first frame hides the screen, finds the
 * player's health and wires the respawn button, and EnableDeathScreen later shows the screen.
 */
#include "screens/PlayerDeathUI.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "player/PlayerHealth.h"

namespace kb {

KB_REFLECT(PlayerDeathUI) {
  t.Field("deathScreenUI", &PlayerDeathUI::deathScreenUI);
  t.Field("lastCheckpoint", &PlayerDeathUI::lastCheckpoint);
  t.Op("EnableDeathScreen", &PlayerDeathUI::EnableDeathScreen);
}

void PlayerDeathUI::OnFirstFrame() {
  if (Entity* screen = deathScreenUI.Get()) screen->SetActive(false);
  playerHealth = engine().FindFirst<PlayerHealth>();
  Button* respawn = lastCheckpoint.Get();
  if (!respawn) return;
  // Removed before it is added, so one click asks for one respawn.
  respawn->OnClick().RemoveListener(this);
  respawn->OnClick().AddListener(this, [this] {
    // Resolved at the click, so a player removed since the first frame makes the button do
    // nothing.
    if (PlayerHealth* health = playerHealth.Get()) health->ReaspawnAtCheckpoint();
  });
  Log::Info("lolka");
}

void PlayerDeathUI::EnableDeathScreen() {
  if (Entity* screen = deathScreenUI.Get()) screen->SetActive(true);
}

}  // namespace kb
