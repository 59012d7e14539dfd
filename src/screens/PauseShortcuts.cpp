/*
 * Turns key presses, pad presses and focus loss into calls on the pause manager. OnFrame compares
 * the screen's present state with the one OnLateFrame stored at the end of the previous frame,
 * which tells a screen that was already open from one that changed during this frame.
 */
#include "screens/PauseShortcuts.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/input/InputSystem.h"
#include "screens/InLevelScreen.h"
#include "screens/PauseGameManager.h"

namespace kb {

KB_REFLECT(PauseShortcuts) { t.Field("pauseGameManager", &PauseShortcuts::pauseGameManager); }

void PauseShortcuts::OnEnable() {
  engine().OnFocusChanged().Add(
      [this](bool focused) {
        if (focused) return;
        PauseGameManager* pause = pauseGameManager.Get();
        // Losing focus only opens the screen; regaining it does not resume.
        if (pause && !PauseShown()) pause->PauseGame();
      },
      this);
}

void PauseShortcuts::OnDisable() { engine().OnFocusChanged().RemoveKey(this); }

bool PauseShortcuts::PauseShown() const {
  const PauseGameManager* pause = pauseGameManager.Get();
  return pause && pause->entity().ActiveInHierarchy();
}

// Real pads only: the on-screen controls have no Start button of their own.
bool PauseShortcuts::StartWentDown() {
  const InputSystem* input = engine().input;
  if (!input) return false;
  bool any = false;
  // The loop visits every slot even after a hit, so each slot's held state stays current and a
  // held button counts as one press.
  for (int slot = 0; slot < kMaxGamepads; ++slot) {
    const GamepadState& pad = input->Gamepad(slot);
    const bool held = pad.connected && pad.buttons[static_cast<size_t>(GamepadButton::Start)];
    any = any || (held && !startHeld_[static_cast<size_t>(slot)]);
    startHeld_[static_cast<size_t>(slot)] = held ? 1 : 0;
  }
  return any;
}

void PauseShortcuts::OnFrame() {
  const InputSystem* input = engine().input;
  PauseGameManager* pause = pauseGameManager.Get();
  if (!input || !pause) return;
  const bool escape = input->GetKeyDown(KeyCode::Escape);
  // Called before the test on Escape, so the pads' held states are updated on that path too.
  const bool start = StartWentDown();
  if (!escape && !start) return;
  // If the screen closed earlier in this frame, it is not shown but screenWasOpen_ is true, so
  // neither branch runs. If it opened earlier in this frame, the reverse holds and it stays open.
  if (PauseShown()) {
    // Start toggles; Escape closes it unless the screen's own cancel already did.
    if (screenWasOpen_) pause->ResumeGame();
  } else if (!screenWasOpen_) {
    pause->PauseGame();
  }
}

void PauseShortcuts::OnLateFrame() { screenWasOpen_ = PauseShown() || screens::EndScreenShown(*this); }

}  // namespace kb
