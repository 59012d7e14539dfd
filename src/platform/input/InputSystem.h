#pragma once
// The input service: keyboard, mouse, touch and gamepads; recorded and replayed input.

#include <string>

#include "platform/app/SdlEventListener.h"
#include "platform/core/EngineService.h"

namespace kb {

class Engine;

class InputSystem : public EngineService, public SdlEventListener {
 public:
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;

  void HandleSdlEvent(const SDL_Event& event) override;
  /// Plays device input from a recording instead of the devices. False (logged) when the
  /// file cannot be read.
  bool StartPlayback(const std::string& path);
  /// Records every device event into `path`. False (logged) when it cannot be written.
  bool StartRecording(const std::string& path);

 private:
  Engine& engine_;
};

}  // namespace kb
