/*
 * Drives sprite clips through a state machine. Setters store parameter values in values_, where
 * position i belongs to the controller's parameter i; CheckTransitions tests those values and the
 * clip's time, and Enter moves to the chosen state. Advance ties this together: check, move time_
 * forward, fire the events passed over, check again, show the frame. Events call out to components
 * that may come back in through Play, so serial_ counts state entries to let FireEvents notice.
 * SetController has to run before parameters are used, because it fills values_.
 */
#include "platform/graphics/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/SpriteRenderer.h"

namespace kb {

namespace {
constexpr float kEpsilon = 1e-5f;  // seconds; absorbs the rounding of summed frame times
// One step looks at events in its starting cycle and at most 4 cycles after it; a step from cycle
// 0 into cycle 10 drops the events from cycle 5 on.
constexpr int kMaxCyclesPerFrame = 4;
// CurrentStateName returns a reference, so the empty name must be an object that outlives the
// call.
const std::string kNoState;
}  // namespace

KB_REFLECT(Animator) {
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
  t.Field("startState", &Animator::startState);
  t.Op("Play", &Animator::PlayOp);
  t.Op("SetTrigger", &Animator::SetTriggerOp);
  t.Op("ResetTrigger", &Animator::ResetTriggerOp);
}

void Animator::OnCreate() {
  sprite_ = entity().GetComponentInChildren<SpriteRenderer>(true);
  SetController(controller);
  // Comes after SetController so that startState replaces the default state just entered; for an
  // unknown name Play logs an error and the default state stays.
  if (controller && !startState.empty()) Play(startState);
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
  controller = std::move(c);
  values_.clear();
  state_ = -1;
  if (!controller) return;
  for (const AnimParameter& p : controller->parameters) values_.push_back(p.defaultValue);
  Enter(controller->defaultState);
}

// Turns a name into an index into values_, or -1, on which setters do nothing and getters return
// zero or false. A trigger is accepted where a Bool is asked for, so SetBool and GetBool work on
// triggers, but SetTrigger rejects a Bool.
int Animator::Param(std::string_view name, AnimParamType type) const {
  const int i = controller ? controller->ParameterIndex(name) : -1;
  const bool matches = i >= 0 && (controller->parameters[static_cast<size_t>(i)].type == type ||
                                  (type == AnimParamType::Bool && controller->parameters[static_cast<size_t>(i)].type == AnimParamType::Trigger));
  if (matches && static_cast<size_t>(i) < values_.size()) return i;
  if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
    reported_.emplace_back(name);
    Log::Error("entity '" + entity().Path() + "', component 'Animator': " +
               (controller ? "the controller " + controller->path + " has no " + (i >= 0 ? "such-typed " : "") +
                                 "parameter '" + std::string(name) + "'"
                           : "no controller, parameter '" + std::string(name) + "' ignored"));
  }
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Param(name, AnimParamType::Bool); i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
void Animator::SetInt(std::string_view name, int value) {
  // Values are stored as float, which holds whole numbers exactly up to 16777216.
  if (int i = Param(name, AnimParamType::Int); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Param(name, AnimParamType::Float); i >= 0) values_[static_cast<size_t>(i)] = value;
}
void Animator::SetTrigger(std::string_view name) {
  if (int i = Param(name, AnimParamType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Param(name, AnimParamType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Param(name, AnimParamType::Bool);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0.0f;
}
int Animator::GetInt(std::string_view name) const {
  const int i = Param(name, AnimParamType::Int);
  return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Param(name, AnimParamType::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const { return controller && controller->ParameterIndex(name) >= 0; }

// Playing the state that is already current restarts it from time 0.
bool Animator::Play(std::string_view stateName) {
  const int s = controller ? controller->StateIndex(stateName) : -1;
  if (s < 0) {
    Log::Error("entity '" + entity().Path() + "', component 'Animator': no state '" + std::string(stateName) + "'" +
               (controller ? " in " + controller->path : ""));
    return false;
  }
  Enter(s);
  return true;
}

const std::string& Animator::CurrentStateName() const {
  return controller && state_ >= 0 ? controller->states[static_cast<size_t>(state_)].name : kNoState;
}

float Animator::NormalizedTime() const {
  if (!controller || state_ < 0) return 0.0f;
  const float len = controller->states[static_cast<size_t>(state_)].length;
  // time_ is not wrapped, so loops grow past 1 too: 2.5 s into a 1 s loop gives 2.5. A clip of
  // zero length counts as finished.
  return len > 0.0f ? time_ / len : 1.0f;
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0.0f;
  fresh_ = true;
  ++serial_;
  ShowFrame();
}

bool Animator::ConditionsHold(const AnimTransition& t) const {
  for (const AnimCondition& c : t.conditions) {
    const float v = values_[static_cast<size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case AnimConditionMode::If: ok = v != 0.0f; break;
      case AnimConditionMode::IfNot: ok = v == 0.0f; break;
      case AnimConditionMode::Greater: ok = v > c.threshold; break;
      case AnimConditionMode::Less: ok = v < c.threshold; break;
      case AnimConditionMode::Equals: ok = v == c.threshold; break;
      case AnimConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  // The tolerance lets a clip at 0.999995 of its length satisfy an exit time of 1.
  if (t.hasExitTime && NormalizedTime() + kEpsilon < t.exitTime) return false;
  return true;
}

// Takes at most one transition per call, the first that holds, and returns whether it took one.
bool Animator::CheckTransitions() {
  // "Any" transitions first, then the current state's, each in file order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimTransition& t : controller->transitions) {
      if (pass == 0 ? t.from != -1 : t.from != state_) continue;
      // The self check covers the "Any" pass alone; a transition that names the current state as
      // both source and target is not held back by it.
      if (pass == 0 && t.to == state_ && !t.canTransitionToSelf) continue;
      if (!ConditionsHold(t)) continue;
      for (const AnimCondition& c : t.conditions)
        if (controller->parameters[static_cast<size_t>(c.parameter)].type == AnimParamType::Trigger)
          values_[static_cast<size_t>(c.parameter)] = 0.0f;  // a trigger is used up by the transition it fires
      Enter(t.to);
      return true;
    }
  }
  return false;
}

// Fires events later than from and up to to, with both ends shifted by kEpsilon so that successive
// steps meet without a gap or a repeat. If a step ends at 0.099995, an event at 0.1 fires now, and
// the next step's lower bound of 0.100005 skips it.
void Animator::FireEvents(float from, float to) {
  const AnimState& s = controller->states[static_cast<size_t>(state_)];
  if (s.events.empty()) return;
  const unsigned serial = serial_;
  // While fresh_ is set, a bound of -1 lets an event at exactly 0 through.
  const float lower = fresh_ ? -1.0f : from + kEpsilon;
  const float len = s.length;
  int firstCycle = 0, lastCycle = 0;
  if (s.loop && len > 0.0f) {
    // With a length of 1, a step from 0.9 to 2.1 covers cycles 0 to 2; an event at 0.5 is tried at
    // 0.5, 1.5 and 2.5, and fires at 1.5.
    firstCycle = std::max(0, static_cast<int>(std::floor(std::max(0.0f, from) / len)));
    lastCycle = std::min(firstCycle + kMaxCyclesPerFrame, static_cast<int>(std::floor((to + kEpsilon) / len)));
  }
  for (int k = firstCycle; k <= lastCycle; ++k) {
    for (size_t i = 0; i < s.events.size(); ++i) {
      const AnimEvent& e = s.events[i];
      const float at = static_cast<float>(k) * len + e.time;
      if (at <= lower || at > to + kEpsilon) continue;
      entity().CallOperation(e.function, e.argument);
      // The event may have changed the state or switched the animator off.
      if (serial != serial_ || !IsActiveAndEnabled()) return;
    }
  }
}

void Animator::Advance(float dt) {
  if (!controller || state_ < 0) return;
  CheckTransitions();
  // Must be looked up after CheckTransitions, which may have changed state_.
  const AnimState& s = controller->states[static_cast<size_t>(state_)];
  const float step = dt * speed * s.speed;
  // A product of zero or less holds the clip still rather than rewinding it; the transition check
  // above and the frame update below still run.
  if (step > 0.0f) {
    const float from = time_;
    time_ += step;
    FireEvents(from, time_);
    fresh_ = false;
    if (!IsActiveAndEnabled()) return;
    CheckTransitions();
  }
  ShowFrame();
}

void Animator::OnLateFrame() { Advance(engine().time().deltaTime); }

void Animator::ShowFrame() {
  if (!controller || state_ < 0) return;
  if (!sprite_) sprite_ = entity().GetComponentInChildren<SpriteRenderer>(true);
  SpriteRenderer* sprite = sprite_.Get();
  if (!sprite) return;
  const AnimState& s = controller->states[static_cast<size_t>(state_)];
  const int f = s.FrameAt(time_);
  // A state without frames gives -1, which leaves the previous sprite showing.
  if (f >= 0) sprite->sprite = s.frames[static_cast<size_t>(f)];
}

}  // namespace kb
