#pragma once
// A healing shrine: every time a wounded player steps in, health is filled to the
// maximum. It is never used up; at full health it does nothing.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PlayerHealth;
class PlayerStats;

class PlayerHeal : public Component {
 public:
  std::shared_ptr<PlayerStats> playerStats;
  /// The scene's player health, found on the first frame.
  Ref<PlayerHealth> playerHealth;

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
