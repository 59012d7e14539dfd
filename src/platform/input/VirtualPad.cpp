/*
 * Queues on-screen control changes as InputEvents, each tagged with the pointer that made it;
 * nothing is stored here.
 */
#include "platform/input/VirtualPad.h"

#include "platform/input/InputSystem.h"

namespace kb {

void VirtualPad::SetStick(int pointer, Vec2 value) {
  input_.QueueEvent(InputEvent::Of(InputEventType::VirtualStick, pointer, value.x, value.y));
}

void VirtualPad::Press(int pointer, GamepadButton button) {
  // Of has no button argument here, so the button is filled in before queueing.
  InputEvent e = InputEvent::Of(InputEventType::VirtualButtonDown, pointer);
  e.button = button;
  input_.QueueEvent(e);
}

void VirtualPad::Release(int pointer, GamepadButton button) {
  InputEvent e = InputEvent::Of(InputEventType::VirtualButtonUp, pointer);
  e.button = button;
  input_.QueueEvent(e);
}

void VirtualPad::ReleasePointer(int pointer) { input_.QueueEvent(InputEvent::Of(InputEventType::VirtualRelease, pointer)); }

}  // namespace kb
