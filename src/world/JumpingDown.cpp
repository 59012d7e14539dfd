/*
 * Starts a timed flip of the platform's effector when jump goes down while the vertical axis is
 * below zero. The effector is looked up once, on the first frame, and the coroutine turns it over,
 * waits waitTime and sets it upright.
 */
#include "world/JumpingDown.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PlatformEffector.h"

namespace kb {

namespace {
constexpr float kNormal = 0.0f;
constexpr float kUpsideDown = 180.0f;  // degrees: a body standing on it falls through
}

KB_REFLECT(JumpingDown) { t.Field("waitTime", &JumpingDown::waitTime); }

void JumpingDown::OnFirstFrame() { effector = GetComponent<PlatformEffector>(); }

void JumpingDown::OnFrame() {
  const InputSystem* input = engine().input;
  if (input && input->GetAxisRaw("Vertical") < 0.0f && input->GetButtonDown("Jump")) StartRoutine(Flip());
}

Routine JumpingDown::Flip() {
  if (PlatformEffector* e = effector.Get()) e->SetRotationalOffset(kUpsideDown);
  co_await WaitSeconds(waitTime);
  // Read again because the effector may have gone during the wait.
  if (PlatformEffector* e = effector.Get()) e->SetRotationalOffset(kNormal);
}

}  // namespace kb
