/*
 * Gives pickups their common feedback through the scene's shared instances and particle
 * references, each looked up at the moment of the call and skipped when null, and removes what has
 * been collected.
 */
#include "progression/PickupFeedback.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/graphics/ParticleEffect.h"
#include "presentation/AudioManager.h"
#include "screens/PlayerStatusUI.h"

namespace kb::pickup {

void PlaySound(int index) {
  if (AudioManager* audio = AudioManager::instance) audio->PlaySFX(index);
}

void RefreshCoins() {
  if (PlayerStatusUI* status = PlayerStatusUI::instance) status->UpdateCoinsUI();
}

void RefreshShurikens() {
  if (PlayerStatusUI* status = PlayerStatusUI::instance) status->UpdateShurikensUI();
}

void Play(const Ref<ParticleEffect>& effect) {
  if (ParticleEffect* p = effect.Get()) p->Play();
}

bool IsPlayer(const Entity& entity) { return entity.CompareTag("Player"); }

void Consume(Component& pickup, const Ref<Entity>& body) {
  Engine& engine = pickup.engine();
  Entity& self = pickup.entity();
  Entity* visible = body.Get();
  // With no separate body, a delay would leave the collected pickup in view, so its whole entity
  // goes now.
  if (!visible || visible == &self) {
    engine.Remove(self);
    return;
  }
  // Only the body disappears here; `self` has to stay for the 2.5 seconds its particles are given.
  engine.Remove(*visible);
  // The shell (trigger area, sparkles still flying) goes once they have died down.
  pickup.Invoke([&engine, &self] { engine.Remove(self); }, kShellLifetime);
}

}  // namespace kb::pickup
