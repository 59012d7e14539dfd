#pragma once
// A villager's manner: it turns to face the ninja when the ninja comes near, and plays
// its talking animation while its dialogue is open. The sprite faces right at a
// positive horizontal scale.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Animator;
class NPC;

class Villager : public Component {
 public:
  /// How near (world units, horizontally) the ninja must be for the villager to turn.
  float lookRange = 6.0f;
  /// Within this distance the villager keeps its facing (the ninja right in front).
  float turnDeadZone = 0.15f;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  Ref<Entity> player_;
  NPC* npc_ = nullptr;
  Animator* animator_ = nullptr;
  bool talking_ = false;
};

}  // namespace kb
