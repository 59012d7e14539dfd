#pragma once
// The audio service: clips, sources, the music and effects groups.

#include "platform/core/EngineService.h"

namespace kb {

class Engine;

class AudioSystem : public EngineService {
 public:
  AudioSystem(Engine& engine, bool useDevice);
  ~AudioSystem() override;

 private:
  Engine& engine_;
};

}  // namespace kb
