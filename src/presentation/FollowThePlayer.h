#pragma once
// Keeps its entity on a target at a fixed offset (a lantern carried along, a glow over
// the ninja). Only the offset's x and y count.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class Entity;

class FollowThePlayer : public Component {
 public:
  Ref<Entity> targetToFollow;
  Vec3 offset;

  void OnFrame() override;
};

}  // namespace kb
