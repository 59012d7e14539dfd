/*
 * Throws in two steps: a press sets an animator trigger, and SpawnSuriken later creates the
 * shuriken, takes it from the stock and launches it. ThrowSuriken does not call SpawnSuriken; both
 * are registered by name so that they can be called from outside. Because time passes between the
 * steps, each checks the stock for itself. The trigger is the state they share, and SpawnSuriken
 * clears it when the stock runs out.
 */
#include "player/PlayerThrowSuriken.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "platform/graphics/Animator.h"
#include "player/Suriken.h"
#include "presentation/AudioManager.h"
#include "progression/PlayerInventory.h"
#include "screens/PlayerStatusUI.h"

namespace kb {

KB_REFLECT(PlayerThrowSuriken) {
  t.Field("surikenPrefab", &PlayerThrowSuriken::surikenPrefab);
  t.Field("surikenSpawnPosition", &PlayerThrowSuriken::surikenSpawnPosition);
  t.Field("playerInventory", &PlayerThrowSuriken::playerInventory);
  t.Op("ThrowSuriken", &PlayerThrowSuriken::ThrowSuriken);
  t.Op("SpawnSuriken", &PlayerThrowSuriken::SpawnSuriken);
}

// The press stays subscribed for the component's whole life; enabling and disabling
// only switch the map on and off.
void PlayerThrowSuriken::OnCreate() {
  // This component creates its own PlayerInput, as PlayerMovement does, and enables and disables
  // the map through that one.
  playerInput = PlayerInput::Create(engine());
  if (playerInput) playerInput->Player().ThrowShuriken().performed.Add([this](const InputActionContext&) { ThrowSuriken(); }, this);
}

void PlayerThrowSuriken::OnEnable() {
  if (playerInput) playerInput->Player().Enable();
}

void PlayerThrowSuriken::OnDisable() {
  if (playerInput) playerInput->Player().Disable();
}

// The handler captures `this`, so it has to be removed before the component is gone.
void PlayerThrowSuriken::OnRemove() {
  if (playerInput) playerInput->Player().ThrowShuriken().performed.RemoveKey(this);
}

void PlayerThrowSuriken::OnFirstFrame() { animator_ = GetComponent<Animator>(); }

// A missing inventory counts as zero, so both throw steps refuse. That is why SpawnSuriken may use
// playerInventory unchecked once it is past its stock test.
int PlayerThrowSuriken::Stock() const { return playerInventory ? playerInventory->surikenCurrentQty : 0; }

void PlayerThrowSuriken::ThrowSuriken() {
  // Nothing is taken from the stock yet; a throw whose animation never reaches the spawn costs
  // nothing.
  if (Stock() > 0 && animator_) animator_->SetTrigger(IsThrowingSuriken);
}

void PlayerThrowSuriken::SpawnSuriken() {
  // A second press during a throw sets the trigger again, and its throw may come after
  // the last shuriken left: an empty hand throws nothing.
  if (Stock() <= 0) {
    if (animator_) animator_->ResetTrigger(IsThrowingSuriken);
    return;
  }
  // Without a prefab this returns before the sound and before the stock is reduced.
  if (!surikenPrefab) return;
  // Without a spawn point the shuriken starts at the player's own position and rotation.
  const Entity* spawn = surikenSpawnPosition.Get();
  const Vec2 position = spawn ? spawn->Position() : entity().Position();
  const float rotation = spawn ? spawn->Rotation() : entity().Rotation();
  Entity* shuriken = engine().Instantiate(*surikenPrefab, position, rotation);
  if (AudioManager* audio = AudioManager::instance) audio->PlaySFX(kThrowSoundIndex);
  playerInventory->RemoveShurikens(1);
  // Comes after the removal, so the display is refreshed when the stock already has its new value.
  if (PlayerStatusUI* status = PlayerStatusUI::instance) status->UpdateShurikensUI();
  // With 1 left and two quick presses, the second trigger may still be waiting when the first
  // throw brings the stock to 0; clearing it here stops an empty throw from playing.
  if (playerInventory->surikenCurrentQty <= 0 && animator_) animator_->ResetTrigger(IsThrowingSuriken);
  if (!shuriken) return;
  // The direction comes from the sign of the x scale, which PlayerMovement sets to 1 or -1: 1
  // launches to the right, -1 to the left.
  if (Suriken* flight = shuriken->GetComponent<Suriken>())
    flight->Launch(entity().localScale().x > 0.0f ? Vec2{1.0f, 0.0f} : Vec2{-1.0f, 0.0f});
}

}  // namespace kb
