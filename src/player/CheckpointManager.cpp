#include "player/CheckpointManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "player/Checkpoint.h"

namespace kb {

CheckpointManager* CheckpointManager::Instance = nullptr;

KB_REFLECT(CheckpointManager) {}

// A new level starts without a checkpoint, also one whose checkpoints have not had their
// first frame yet.
void CheckpointManager::OnCreate() {
  Instance = this;
  Checkpoint::LastCheckpointPosition = {};
}

void CheckpointManager::OnRemove() {
  if (Instance == this) Instance = nullptr;
}

void CheckpointManager::OnFirstFrame() {
  checkpoints.clear();
  for (Checkpoint* c : engine().FindAll<Checkpoint>()) checkpoints.push_back(c);
}

void CheckpointManager::DeactivateCheckpointsExcept(const Checkpoint* activeCheckpoint) {
  for (const Ref<Checkpoint>& ref : checkpoints) {
    Checkpoint* c = ref.Get();
    if (c && c != activeCheckpoint) c->ResetCheckpoint();
  }
}

}  // namespace kb
