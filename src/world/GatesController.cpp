/*
 * Opens a gate for a player who has the key when no enemies are left, and shows a hint otherwise.
 * The two conditions come from static state in Key and EnemyControllerUI, read at the moment of
 * entry, so a player already standing at the gate has to leave and enter again once they are met.
 */
#include "world/GatesController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "platform/physics/Collider.h"
#include "world/EnemyControllerUI.h"
#include "world/Key.h"

namespace kb {

KB_REFLECT(GatesController) {
  t.Field("blockingMove", &GatesController::blockingMove);
  t.Field("openGateAudioSFX", &GatesController::openGateAudioSFX);
  t.Field("isGateOpened", &GatesController::isGateOpened);
  t.Op("Opening", &GatesController::Opening);
  t.Op("TurnOffColliders", &GatesController::TurnOffColliders);
}

void GatesController::OnFirstFrame() {
  animator = GetComponent<Animator>();
  // Kept in canvasGM so the triggers can show and hide the hint without another search by name.
  canvasGM = engine().FindEntity("Tip Canvas");
  if (Entity* hint = canvasGM.Get()) hint->SetActive(false);
}

void GatesController::OnTriggerEnter(Collider& other) {
  if (!other.entity().CompareTag("Player") || isGateOpened) return;
  // In a level without an enemy counter enemiesQuantity is 0, so the key alone is enough.
  if (Key::playerHaveKey && EnemyControllerUI::enemiesQuantity == 0) {
    Opening();
  } else if (Entity* hint = canvasGM.Get()) {
    hint->SetActive(true);
  }
}

// Also after the gate has opened, so a hint shown before never stays behind.
void GatesController::OnTriggerLeave(Collider& other) {
  if (!other.entity().CompareTag("Player")) return;
  if (Entity* hint = canvasGM.Get()) hint->SetActive(false);
}

void GatesController::Opening() {
  if (AudioSource* sound = openGateAudioSFX.Get()) sound->Play();
  if (Animator* a = animator.Get()) a->SetTrigger("Opening");
  // Set as the clip starts, not when it ends, so entering again meanwhile does not replay the
  // opening.
  isGateOpened = true;
}

void GatesController::TurnOffColliders() {
  if (Entity* bars = blockingMove.Get()) engine().Remove(*bars);
}

}  // namespace kb
