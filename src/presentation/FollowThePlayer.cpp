/*
 * Places its entity at the target's position plus an offset every frame; once the target is gone,
 * the entity stays where it last was.
 */
#include "presentation/FollowThePlayer.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(FollowThePlayer) {
  t.Field("targetToFollow", &FollowThePlayer::targetToFollow);
  t.Field("offset", &FollowThePlayer::offset);
}

void FollowThePlayer::OnFrame() {
  const Entity* target = targetToFollow.Get();
  if (!target) return;
  const Vec2 p = target->Position();
  entity().SetPosition({p.x + offset.x, p.y + offset.y});
}

}  // namespace kb
