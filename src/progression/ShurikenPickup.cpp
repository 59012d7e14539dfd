/*
 * A touch by the player takes one of two paths, chosen by the room left in the inventory. The
 * collecting path ends the pickup, while the refusing path leaves it in place and only remembers
 * that it has spoken. Without an inventory a touch does nothing.
 */
#include "progression/ShurikenPickup.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "progression/PickupFeedback.h"
#include "progression/PlayerInventory.h"

namespace kb {

KB_REFLECT(ShurikenPickup) {
  t.Field("amount", &ShurikenPickup::amount);
  t.Field("playerInventory", &ShurikenPickup::playerInventory);
  t.Field("particleSystem", &ShurikenPickup::particleSystem);
  t.Field("particleFull", &ShurikenPickup::particleFull);
  t.Field("shurikenGameObject", &ShurikenPickup::shurikenGameObject);
  t.Field("isPickedUp", &ShurikenPickup::isPickedUp);
  t.Field("isTriggered", &ShurikenPickup::isTriggered);
}

void ShurikenPickup::OnTriggerEnter(Collider& other) {
  if (!playerInventory || !pickup::IsPlayer(other.entity())) return;
  PlayerInventory& inventory = *playerInventory;
  // One free place is enough: with 9 of 10 held and an amount of 5, the bundle is still collected.
  if (inventory.surikenCurrentQty < inventory.maxShurikenStorage && !isPickedUp) {
    isPickedUp = true;
    inventory.AddShurikens(amount);
    pickup::Play(particleSystem);
    pickup::PlaySound(pickup::kShurikensSound);
    pickup::RefreshShurikens();
    pickup::Consume(*this, shurikenGameObject);
    return;
  }
  // Nothing here clears the flag, so the refusal plays once per bundle, not once per visit.
  if (isTriggered) return;
  pickup::PlaySound(pickup::kRefusedSound);
  pickup::Play(particleFull);
  isTriggered = true;
}

}  // namespace kb
