#include "player/StealthHayStack.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "player/PlayerAttacking.h"
#include "player/PlayerStealth.h"

namespace kb {

KB_REFLECT(StealthHayStack) {
  t.Field("damageFromHayStack", &StealthHayStack::damageFromHayStack);
  t.Field("playerAttacking", &StealthHayStack::playerAttacking);
  t.Field("normalDamage", &StealthHayStack::normalDamage);
}

namespace {
/// The on-screen "Stealth Button" under "Player Controls Right" (an active one unless
/// `includeInactive`), or nullptr.
Entity* FindStealthButton(Engine& engine, bool includeInactive) {
  Entity* controls = engine.FindEntity("Player Controls Right", includeInactive);
  return controls ? controls->FindChild("Stealth Button") : nullptr;
}
}  // namespace

void StealthHayStack::OnFirstFrame() {
  if (!playerAttacking) playerAttacking = engine().FindFirst<PlayerAttacking>();
  if (PlayerAttacking* attacking = playerAttacking.Get()) normalDamage = attacking->GetPlayerDamage();
}

void StealthHayStack::OnTriggerEnter(Collider& other) {
  if (!other.entity().CompareTag("Player")) return;
  if (playerColliders_++ == 0) PlayerEntered(other.entity());
}

// The controls may show only after the ninja walked in (a level's UI comes up after its
// title card): the hay stack takes effect as soon as they do.
void StealthHayStack::OnTriggerStay(Collider& other) {
  if (!engaged_ && playerColliders_ > 0 && other.entity().CompareTag("Player")) PlayerEntered(other.entity());
}

void StealthHayStack::OnTriggerLeave(Collider& other) {
  if (!other.entity().CompareTag("Player") || playerColliders_ == 0) return;
  if (--playerColliders_ == 0) PlayerLeft(other.entity());
}

// A hay stack switched off (or taken away) with the ninja inside lets it go first.
void StealthHayStack::OnDisable() {
  if (playerColliders_ > 0)
    if (Entity* player = player_.Get()) PlayerLeft(*player);
  playerColliders_ = 0;
}

void StealthHayStack::PlayerEntered(Entity& player) {
  player_ = &player;
  Entity* button = FindStealthButton(engine(), false);
  if (!button) return;
  engaged_ = true;
  button->SetActive(true);
  if (PlayerStealth* stealth = player.GetComponent<PlayerStealth>()) {
    stealth->OpenStealthButton();
    stealth->EnterStealthZone();
  }
  if (PlayerAttacking* attacking = playerAttacking.Get()) attacking->SetHayStackDamage(damageFromHayStack);
}

void StealthHayStack::PlayerLeft(Entity& player) {
  player_.Reset();
  if (!engaged_) return;
  engaged_ = false;
  // Entering gave the strikes the hay stack's damage whatever else the scene lacked, so
  // leaving always takes it back, even from a ninja that cannot hide or a button gone.
  if (PlayerAttacking* attacking = playerAttacking.Get()) attacking->ClearHayStackDamage();
  // Found even behind a closed UI, so that leaving always ends what entering began.
  Entity* button = FindStealthButton(engine(), true);
  if (!button) return;
  button->SetActive(false);
  PlayerStealth* stealth = player.GetComponent<PlayerStealth>();
  if (!stealth) return;
  stealth->ExitStealthZone();
  stealth->CloseStealthButton();
}

}  // namespace kb
