#pragma once
// The level's register of checkpoints, through which the one just lit switches off the
// others.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Checkpoint;

class CheckpointManager : public Component {
 public:
  /// The most recently created register; empty once it is removed.
  static CheckpointManager* Instance;

  /// Every checkpoint of the scene's active entities at the register's first frame.
  std::vector<Ref<Checkpoint>> checkpoints;

  /// Switches off every registered checkpoint but `activeCheckpoint`, in register order.
  void DeactivateCheckpointsExcept(const Checkpoint* activeCheckpoint);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;
};

}  // namespace kb
