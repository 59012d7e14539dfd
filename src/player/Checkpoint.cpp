/*
 * Lights a checkpoint when the player touches it, records its spawn point in a position shared by
 * all checkpoints, and moves the player there on respawn. The first frame captures the player's
 * start and the sprite's unlit tint, which later resets restore. Resetting a checkpoint also
 * clears the shared position, so activation resets the others before it writes its own.
 */
#include "player/Checkpoint.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider.h"
#include "player/CheckpointManager.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "presentation/AudioManager.h"
#include "screens/DeathScreenManager.h"

namespace kb {

namespace {
constexpr int kCheckpointSoundIndex = 0;

std::string PositionText(Vec2 p) {
  // snprintf cuts off whatever does not fit, so very large coordinates shorten the text instead of
  // overrunning the buffer.
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}
}  // namespace

Vec3 Checkpoint::LastCheckpointPosition{};

KB_REFLECT(Checkpoint) {
  t.Field("checkpointParticles", &Checkpoint::checkpointParticles);
  t.Field("butterfliesParticles", &Checkpoint::butterfliesParticles);
  t.Field("spawnPosition", &Checkpoint::spawnPosition);
  t.Field("spriteRenderer", &Checkpoint::spriteRenderer);
  t.Field("checkpointActivate", &Checkpoint::checkpointActivate);
  t.Op("ResetCheckpoint", &Checkpoint::ResetCheckpoint);
  t.Op("SetPositionOnStart", &Checkpoint::SetPositionOnStartOp);
}

void Checkpoint::OnFirstFrame() {
  // The sprite may sit on the checkpoint itself or on a child (the lantern above its post).
  if (!spriteRenderer) spriteRenderer = entity().GetComponentInChildren<SpriteRenderer>(true);
  // Without a PlayerMovement in the scene the start stays at its default value.
  if (const PlayerMovement* player = engine().FindFirst<PlayerMovement>()) playerStartPoisition = player->entity().Position();
  // Must be read before the first activation recolours the sprite, or a reset would restore the
  // lit tint.
  if (const SpriteRenderer* sprite = spriteRenderer.Get()) checkpointDeactivate = sprite->GetColor();
  LastCheckpointPosition = {};
  if (!spawnPosition) spawnPosition = &entity();
}

void Checkpoint::OnTriggerEnter(Collider& other) {
  // Touching a lit checkpoint again does nothing, so its burst and sound do not replay.
  if (!other.entity().CompareTag("Player") || isCheckpointActive) return;
  ActivateCheckpoint();
}

void Checkpoint::ActivateCheckpoint() {
  if (CheckpointManager* manager = CheckpointManager::Instance) {
    manager->DeactivateCheckpointsExcept(this);
  } else {
    // A level without a register still keeps one checkpoint lit at a time.
    for (Checkpoint* c : engine().FindAll<Checkpoint>())
      if (c != this) c->ResetCheckpoint();
  }
  Log::Info("ActivateCheckpoint");
  const Entity* spawn = spawnPosition.Get();
  const Vec2 at = spawn ? spawn->Position() : entity().Position();
  // Written after the others are reset, because ResetCheckpoint zeroes this shared position and
  // would erase it.
  LastCheckpointPosition = {at.x, at.y, 0.0f};
  if (SpriteRenderer* sprite = spriteRenderer.Get()) sprite->SetColor(checkpointActivate);
  if (ParticleEffect* burst = checkpointParticles.Get()) burst->Play();
  if (ParticleEffect* butterflies = butterfliesParticles.Get()) butterflies->Play();
  if (AudioManager* audio = AudioManager::instance) audio->PlaySFX(kCheckpointSoundIndex);
  isCheckpointActive = true;
  checkpointActivated = true;
}

// Clears the shared respawn position even when this checkpoint was not the lit one, so a reset
// that should keep a respawn point has to come before the activation.
void Checkpoint::ResetCheckpoint() {
  if (SpriteRenderer* sprite = spriteRenderer.Get()) sprite->SetColor(checkpointDeactivate);
  if (ParticleEffect* butterflies = butterfliesParticles.Get()) butterflies->Stop(true, true);
  isCheckpointActive = false;
  LastCheckpointPosition = {};
  checkpointActivated = false;
}

void Checkpoint::SetPositionOnStart(Entity& player) { player.SetPosition(playerStartPoisition); }

void Checkpoint::SetPositionOnStartOp() {
  if (Entity* player = engine().FindWithTag("Player")) SetPositionOnStart(*player);
}

// Expects a checkpoint to be set: the zero position is not treated specially and would place the
// player at (0, 0). The death screen is told last, once the player is reset and moved.
void Checkpoint::RespawnPlayerAtCheckpoint(Entity& player) {
  Log::Info("RespawnPlayerAtCheckpoint: player at " + PositionText(player.Position()));
  if (PlayerHealth* health = player.GetComponentInChildren<PlayerHealth>(true)) health->ResetPlayerState();
  player.SetPosition(LastCheckpointPosition.XY());
  if (DeathScreenManager* deathScreen = player.engine().FindFirst<DeathScreenManager>(true)) deathScreen->ResumeGame();
}

}  // namespace kb
