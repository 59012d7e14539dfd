#include "player/PlayerConfiguration.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "player/PlayerMovement.h"

namespace kb {

PlayerConfiguration* PlayerConfiguration::instance = nullptr;

KB_REFLECT(PlayerConfiguration) {
  t.Op("DisablePlayerMovement", &PlayerConfiguration::DisablePlayerMovement);
  t.Op("EnablePlayerMovement", &PlayerConfiguration::EnablePlayerMovement);
}

void PlayerConfiguration::OnCreate() { instance = this; }

void PlayerConfiguration::OnFirstFrame() { playerMovement = engine().FindFirst<PlayerMovement>(); }

// The class-level reference must not outlive its scene: a later scene without a
// configuration would otherwise reach a destroyed component.
void PlayerConfiguration::OnRemove() {
  if (instance == this) instance = nullptr;
}

void PlayerConfiguration::DisablePlayerMovement() {
  if (PlayerMovement* m = playerMovement.Get()) m->SetEnabled(false);
}

void PlayerConfiguration::EnablePlayerMovement() {
  if (PlayerMovement* m = playerMovement.Get()) m->SetEnabled(true);
}

}  // namespace kb
