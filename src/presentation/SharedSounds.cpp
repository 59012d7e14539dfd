/*
 * Looks up the scene's AudioManager by type name on each call and invokes its operation by name;
 * without one the request is dropped silently.
 */
#include "presentation/SharedSounds.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

void PlaySharedSound(Engine& engine, int index) {
  if (Component* audioManager = engine.FindFirstByTypeName("AudioManager")) CallOp(*audioManager, "PlaySFX", index);
}

void PlayRandomKatanaSound(Engine& engine) {
  if (Component* audioManager = engine.FindFirstByTypeName("AudioManager"))
    CallOp(*audioManager, "PlayRandomKatanaSFX");
}

}  // namespace kb
