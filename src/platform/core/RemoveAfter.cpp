/*
 * Waits out `seconds` in a routine started on the first frame, then has the engine remove the
 * owning entity.
 */
#include "platform/core/RemoveAfter.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(RemoveAfter) { t.Field("seconds", &RemoveAfter::seconds); }

void RemoveAfter::OnFirstFrame() { StartRoutine(Countdown()); }

Routine RemoveAfter::Countdown() {
  if (seconds > 0.0f) co_await WaitSeconds(seconds);
  engine().Remove(entity());
}

}  // namespace kb
