/*
 * Keeps a component's enabled flag and passes changes of liveness, and its timed routines, to the
 * engine reached through its entity. The entity must therefore be set before these calls.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace kb {

Component::~Component() = default;

Engine& Component::engine() const { return entity_->engine(); }

void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // The flag is already stored, so outside these conditions only the hooks are skipped.
  if (!created_ || removed_ || !entity_->ActiveInHierarchy()) return;
  if (on) engine().MakeLive(*this);
  else engine().MakeNotLive(*this, false);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && !removed_ && entity_->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (removed_ || !entity_->ActiveInHierarchy()) return 0;  // an inactive entity runs no routines
  return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { engine().routines().Stop(handle); }

void Component::StopAllRoutines() { engine().routines().StopAll(*this); }

namespace {
// Takes fn by value so that the coroutine frame owns it; a reference would dangle once Invoke
// returned.
Routine CallAfter(std::function<void()> fn, float delay) {
  co_await WaitSeconds(delay);
  fn();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delaySeconds) {
  return StartRoutine(CallAfter(std::move(fn), delaySeconds));
}

// typeid on the dereferenced object yields the derived class, not Component.
const TypeInfo* Component::Type() const { return TypeRegistry::Get().Find(std::type_index(typeid(*this))); }

std::string_view Component::TypeName() const {
  const TypeInfo* t = Type();
  return t ? std::string_view(t->name) : std::string_view("(unregistered)");
}

}  // namespace kb
