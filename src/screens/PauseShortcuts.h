#pragma once
// The ways into the pause screen besides its on-screen button: Escape, the gamepad's
// Start (which also closes it again), and the game losing focus or going to the
// background. Sits on an always-active entity of the level's screens.

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class PauseGameManager;

class PauseShortcuts : public Component {
 public:
  Ref<PauseGameManager> pauseGameManager;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  bool PauseShown() const;
  bool StartWentDown();

  // Whether any screen was open when the last frame ended: an Escape that closed the
  // pause screen earlier in this frame must not open it again.
  bool screenWasOpen_ = false;
  std::array<std::uint8_t, 16> startHeld_{};
};

}  // namespace kb
