#include "platform/audio/AudioSystem.h"

#include "platform/core/Engine.h"

namespace kb {

AudioSystem::AudioSystem(Engine& engine, bool useDevice) : engine_(engine) {
  (void)useDevice;
  engine_.audio = this;
}

AudioSystem::~AudioSystem() {
  if (engine_.audio == this) engine_.audio = nullptr;
}

}  // namespace kb
