#pragma once
// What every pickup does besides its effect: a shared sound by number, a refresh of the
// status display, a particle burst, and the tidy-up of a collected pickup once its
// sparkles have died down. Each step is skipped when the scene lacks its part.

#include "platform/core/Object.h"

namespace kb {

class Component;
class Entity;
class ParticleEffect;

namespace pickup {

/// Shared effect numbers of the level's AudioManager.
inline constexpr int kShurikensSound = 8;
inline constexpr int kCoinSound = 9;
inline constexpr int kHealSound = 4;
inline constexpr int kRefusedSound = 13;
/// Seconds a collected pickup's empty shell (trigger, sparkles) stays before it goes.
inline constexpr float kShellLifetime = 2.5f;

void PlaySound(int index);
/// Refreshes the status display's coins or shurikens, when the scene has one.
void RefreshCoins();
void RefreshShurikens();
void Play(const Ref<ParticleEffect>& effect);
/// True for a collider of the player (its entity is tagged "Player").
bool IsPlayer(const Entity& entity);
/// Removes the collected pickup's body now and the rest of it once its particles are
/// done. `body` unset means the pickup's own entity: then everything goes at once.
void Consume(Component& pickup, const Ref<Entity>& body);

}  // namespace pickup
}  // namespace kb
