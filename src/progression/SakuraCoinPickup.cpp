/*
 * A trigger contact runs the whole collection in one call: filter out non-players, close the
 * pickup to further touches, draw the payout, credit it, then give feedback and remove the coin.
 */
#include "progression/SakuraCoinPickup.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "progression/PickupFeedback.h"
#include "progression/PlayerInventory.h"

namespace kb {

KB_REFLECT(SakuraCoinPickup) {
  t.Field("amount", &SakuraCoinPickup::amount);
  t.Field("playerInventory", &SakuraCoinPickup::playerInventory);
  t.Field("particleSystem", &SakuraCoinPickup::particleSystem);
  t.Field("sakuraCoinGameObject", &SakuraCoinPickup::sakuraCoinGameObject);
  t.Field("isPickedUp", &SakuraCoinPickup::isPickedUp);
}

void SakuraCoinPickup::OnTriggerEnter(Collider& other) {
  if (isPickedUp || !pickup::IsPlayer(other.entity())) return;
  // Set before anything is paid, so a second player collider entering later finds the coin spent.
  isPickedUp = true;
  // The upper bound is exclusive: the draw gives 1 or 2, not 3.
  amount = engine().random().Range(1, 3);
  if (playerInventory) playerInventory->AddCoins(amount);
  pickup::Play(particleSystem);
  pickup::PlaySound(pickup::kCoinSound);
  pickup::RefreshCoins();
  pickup::Consume(*this, sakuraCoinGameObject);
}

}  // namespace kb
