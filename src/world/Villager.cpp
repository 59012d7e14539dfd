/*
 * Turns by mirroring the entity's horizontal scale towards the player, and passes the NPC's
 * isPlayerInRange on to the animator.
 */
#include "world/Villager.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Animator.h"
#include "world/NPC.h"

namespace kb {

KB_REFLECT(Villager) {
  t.Field("lookRange", &Villager::lookRange);
  t.Field("turnDeadZone", &Villager::turnDeadZone);
}

void Villager::OnFirstFrame() {
  player_ = engine().FindWithTag("Player");
  npc_ = GetComponent<NPC>();
  animator_ = entity().GetComponentInChildren<Animator>();
}

void Villager::OnFrame() {
  // Looks again whenever the reference is empty, so a player that appears later is still found.
  if (!player_) player_ = engine().FindWithTag("Player");
  if (const Entity* player = player_.Get()) {
    const float dx = player->Position().x - entity().Position().x;
    const float dy = player->Position().y - entity().Position().y;
    // Both axes must be within lookRange, so a player far above or below causes no turn.
    const bool near = std::fabs(dx) <= lookRange && std::fabs(dy) <= lookRange;
    const float facing = entity().localScale().x;
    // With dx = -2 and scale.x = 1 the signs differ, so the scale becomes -1; next frame they
    // agree and it stays.
    if (near && std::fabs(dx) > turnDeadZone && (dx > 0.0f) != (facing > 0.0f)) {
      Vec3 scale = entity().localScale();
      scale.x = -scale.x;
      entity().SetLocalScale(scale);
    }
  }
  const bool talking = npc_ && npc_->isPlayerInRange;
  if (animator_ && talking != talking_) animator_->SetBool("isTalking", talking);
  talking_ = talking;
}

}  // namespace kb
