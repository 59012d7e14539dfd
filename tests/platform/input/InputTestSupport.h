/*
 * Gives tests a headless game with InputSystem as the service they add themselves, plus helpers
 * that build input events and queue them. A test queues its changes, calls Step to run frames,
 * then checks the outcome.
 */
#pragma once
// A headless engine with only the input service, and short ways to press things.

#include <memory>

#include "platform/input/InputSystem.h"
#include "support/TestGame.h"

namespace kb::test {

class InputFixture {
 public:
  InputFixture() {
    // The engine receives ownership here; input is only a borrowed pointer and must not be used
    // after game is gone.
    game.engine().AddService(std::make_unique<InputSystem>(game.engine()));
    input = game->input;
  }
  void Key(KeyCode key, bool down) { input->QueueEvent(InputEvent::Key(key, down)); }
  void Pad(int pad, GamepadButton button, bool down) { input->QueueEvent(InputEvent::PadButtonChange(pad, button, down)); }
  void Axis(int pad, GamepadAxis axis, float value) { input->QueueEvent(InputEvent::PadAxisChange(pad, axis, value)); }
  void Connect(int pad) {
    InputEvent e = InputEvent::Of(InputEventType::PadConnect, pad);
    e.name = "Test Pad";
    input->QueueEvent(e);
  }
  void Event(InputEventType type, int device = 0, float x = 0.0f, float y = 0.0f) {
    input->QueueEvent(InputEvent::Of(type, device, x, y));
  }
  void Step(int frames = 1) { game.Step(frames); }

  TestGame game{TestGameOptions{.services = false}};
  InputSystem* input = nullptr;
};

}  // namespace kb::test
