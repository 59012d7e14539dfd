#include "screens/DeathScreenManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "player/Checkpoint.h"

namespace kb {

namespace {
// A respawn point closer to the origin than 1e-5 counts as none (single precision).
constexpr float kNoCheckpointSquared = 9.99999944e-11f;
}  // namespace

KB_REFLECT(DeathScreenManager) {
  t.Field("pauseMenuUI", &DeathScreenManager::pauseMenuUI);
  t.Field("inGameUI", &DeathScreenManager::inGameUI);
  t.Field("enableSFX", &DeathScreenManager::enableSFX);
  t.Field("checkpointButton", &DeathScreenManager::checkpointButton);
  t.Op("ResumeGame", &DeathScreenManager::ResumeGame);
  t.Op("RestartLevel", &DeathScreenManager::RestartLevel);
  t.Op("LoadMainMenu", &DeathScreenManager::LoadMainMenu);
  t.Op("QuitGame", &DeathScreenManager::QuitGame);
}

// The respawn point is one value for the whole game. A level that has no checkpoint of
// its own must not offer a respawn at a point that another level left, so every level
// with a death screen starts without one.
void DeathScreenManager::OnCreate() { Checkpoint::LastCheckpointPosition = {}; }

void DeathScreenManager::ResumeGame() {
  entity().SetActive(false);
  engine().SetTimeScale(1.0f);
}

void DeathScreenManager::RestartLevel() { screens::RestartLevel(*this, pauseMenuUI); }

void DeathScreenManager::LoadMainMenu() { screens::LoadMainMenu(*this, pauseMenuUI); }

void DeathScreenManager::QuitGame() { screens::QuitGame(*this); }

void DeathScreenManager::UpdateCheckpointButtonState() {
  Entity* button = checkpointButton.Get();
  if (!button) return;
  const Vec3 p = Checkpoint::LastCheckpointPosition;
  button->SetActive(p.x * p.x + p.y * p.y + p.z * p.z >= kNoCheckpointSquared);
}

void DeathScreenManager::OnEnable() {
  UpdateCheckpointButtonState();
  engine().SetTimeScale(0.0f);
  cover_.Cover(*this, inGameUI);
  screens::PlayOpeningSound(enableSFX);
  hold_.Take(*this);
}

void DeathScreenManager::OnDisable() {
  cover_.Uncover(inGameUI);
  hold_.Give(*this);
}

void DeathScreenManager::OnRemove() { hold_.Give(*this); }

}  // namespace kb
