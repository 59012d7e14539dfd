#include "platform/input/InputSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb {

InputSystem::InputSystem(Engine& engine) : engine_(engine) { engine_.input = this; }

InputSystem::~InputSystem() {
  if (engine_.input == this) engine_.input = nullptr;
}

void InputSystem::HandleSdlEvent(const SDL_Event& event) { (void)event; }

bool InputSystem::StartPlayback(const std::string& path) {
  Log::Error("cannot play back " + path + ": input playback is not available yet");
  return false;
}

bool InputSystem::StartRecording(const std::string& path) {
  Log::Error("cannot record " + path + ": input recording is not available yet");
  return false;
}

}  // namespace kb
