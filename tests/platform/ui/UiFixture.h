#pragma once
// Shared set-up of the widget tests: a headless game with every service, a UI screen of
// a chosen size (pointer positions are then UI screen units), device input queued
// through the input service as a player would give it, and a probe component whose
// operations event hooks in scene data can call.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "support/TestGame.h"

namespace kb::test {

/// Counts the calls that event hooks from scene data make.
class UiProbe : public Component {
 public:
  int clicks = 0;
  int changes = 0;
  int cancels = 0;
  void Clicked() { ++clicks; }
  void Changed() { ++changes; }
  void Cancelled() { ++cancels; }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() { ui().SetScreenSizeOverride({1280.0f, 720.0f}); }

  UiSystem& ui() { return *game->ui; }
  InputSystem& input() { return *game->input; }

  /// Loads a scene; fails the test on any load problem.
  void Load(const std::string& json) {
    ASSERT_TRUE(game.LoadScene(json));
    for (const auto& p : game->LastLoadProblems()) ADD_FAILURE() << p.Text();
    game.Step();
  }
  template <class T>
  T& Get(const std::string& path) {
    Entity* e = game->FindPath(path);
    EXPECT_NE(e, nullptr) << path;
    T* c = e ? e->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }

  void Queue(InputEvent e) { input().QueueEvent(std::move(e)); }
  void MouseMove(Vec2 p) { Queue(InputEvent::Of(InputEventType::MouseMove, 0, p.x, p.y)); }
  void MouseButton(bool down) {
    Queue(InputEvent::Of(down ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp, 0));
  }
  /// Presses and releases the mouse at `p` over two frames.
  void Click(Vec2 p) {
    MouseMove(p);
    MouseButton(true);
    game.Step();
    MouseButton(false);
    game.Step();
  }
  /// A finger, at a position in UI screen units (the window is 1280x720).
  void Touch(InputEventType type, int finger, Vec2 p) {
    Queue(InputEvent::Of(type, finger, p.x / 1280.0f, p.y / 720.0f));
  }
  void Key(KeyCode key) {
    Queue(InputEvent::Key(key, true));
    game.Step();
    Queue(InputEvent::Key(key, false));
    game.Step();
  }
  void PadButton(GamepadButton b) {
    Queue(InputEvent::PadButtonChange(0, b, true));
    game.Step();
    Queue(InputEvent::PadButtonChange(0, b, false));
    game.Step();
  }
  void ConnectPad() {
    InputEvent e = InputEvent::Of(InputEventType::PadConnect, 0);
    e.name = "Test Pad";
    Queue(e);
    game.Step();
  }
  std::string FocusedName() {
    Selectable* s = ui().Focused();
    return s ? s->entity().name() : std::string("(none)");
  }

  TestGame game;
};

}  // namespace kb::test
