/*
 * Turns device readings into an action's value, phase and notifications. Update runs each binding
 * through Evaluate and compares the result with the one kept from before. For PassThrough, a
 * changed binding goes straight to UpdatePassThrough; otherwise the strongest binding is picked
 * and UpdatePhases steps the phase. Both report through Notify, which runs the listeners on the
 * spot. A listener may disable the map, so enabled() is tested again before the phase is moved on
 * after a notification.
 */
#include "platform/input/InputAction.h"

#include <algorithm>

#include "platform/input/InputActionMap.h"

namespace kb {

namespace {

// The sign survives only for buttons and axes: an axis at -0.4 reads -0.4, a stick at (-0.6, 0.8)
// reads its length, 1.
float Axis(const InputValue& v, InputControlType type) {
  return (type == InputControlType::Button || type == InputControlType::Axis) ? v.x : v.Magnitude();
}

}  // namespace

bool InputBindingFilter::AllowsDevice(InputDeviceKind device) const {
  // An unset list lets every device through; a list that is set but empty lets none through.
  return !devices || std::find(devices->begin(), devices->end(), device) != devices->end();
}

bool InputBindingFilter::Allows(const InputBinding& binding) const {
  if (binding.isComposite) return true;  // its parts decide
  return !bindingMask || BindingMatches(*bindingMask, binding);
}

// Empty mask fields are skipped, so a mask with no field set matches any binding.
bool BindingMatches(const InputBinding& mask, const InputBinding& b) {
  if (!mask.id.empty() && mask.id != b.id) return false;
  if (!mask.name.empty() && mask.name != b.name) return false;
  if (!mask.action.empty() && mask.action != b.action) return false;
  if (!mask.path.empty() && mask.path != b.path) return false;
  if (!mask.groups.empty() &&
      std::none_of(mask.groups.begin(), mask.groups.end(), [&](const std::string& g) { return b.InGroup(g); }))
    return false;
  return true;
}

float InputActionContext::ReadValueFloat() const { return Axis(value_, type_); }

InputAction::InputAction(InputActionMap& map, const InputActionDef& def, const InputBindingFilter& filter)
    : map_(map), def_(def), filter_(filter) {}

float InputAction::ReadValueFloat() const { return Axis(value_, def_.expectedControl); }

// Only the first interaction's press point counts.
float InputAction::PressPoint() const {
  return def_.interactions.empty() ? kDefaultPressPoint : def_.interactions.front().pressPoint;
}

// Compares with the press point alone, so under a Press interaction this can turn false before the
// release point is reached and canceled is sent.
bool InputAction::IsPressed() const { return enabled() && value_.Magnitude() >= PressPoint(); }

// performedFrame_ starts at the largest 64-bit value, so an action that has not performed yet
// reports false even in frame 0.
bool InputAction::WasPerformedThisFrame() const { return enabled() && performedFrame_ == frame_; }

void InputAction::AddBinding(int index) {
  bindingIndices_.push_back(index);
  BindingState b;
  b.binding = index;
  bindings_.push_back(std::move(b));
}

// A part joins the head added last, so entries must be added in binding-list order, each head
// before its parts.
void InputAction::AddPart(int index) {
  bindingIndices_.push_back(index);
  if (!bindings_.empty()) bindings_.back().parts.push_back(index);
}

InputValue InputAction::Evaluate(const BindingState& b, const InputDevices& devices) const {
  const InputBinding& head = map_.definition().bindings[static_cast<size_t>(b.binding)];
  if (!filter_.Allows(head)) return {};
  // The strongest of the allowed controls of one entry.
  auto strongest = [&](const InputBinding& entry) {
    InputValue best;
    if (!filter_.Allows(entry)) return best;
    for (const ControlRef& c : entry.controls) {
      if (!filter_.AllowsDevice(c.device)) continue;
      const InputValue v = c.Read(devices);
      // Strictly greater, so the earlier control wins a tie, and an entry with nothing pushed
      // yields zero.
      if (v.Magnitude() > best.Magnitude()) best = v;
    }
    return best;
  };
  if (!head.isComposite) return strongest(head);
  float up = 0.0f, down = 0.0f, left = 0.0f, right = 0.0f;
  for (int p : b.parts) {
    const InputBinding& part = map_.definition().bindings[static_cast<size_t>(p)];
    // Negative readings count as zero, so a part can only push in its own direction.
    const float v = std::clamp(strongest(part).x, 0.0f, 1.0f);
    float& slot = part.name == "up" ? up : part.name == "down" ? down : part.name == "left" ? left : right;
    // A part with another name gets the right slot from the chain above; this test keeps it from
    // writing there.
    if (part.name == "up" || part.name == "down" || part.name == "left" || part.name == "right") slot = std::max(slot, v);
  }
  if (head.mode != InputBinding::Mode::Analog) {
    // Each part is on or off at the button press point; opposite parts cancel.
    auto on = [](float v) { return v >= kDefaultPressPoint ? 1.0f : 0.0f; };
    up = on(up), down = on(down), left = on(left), right = on(right);
  }
  // Analog right 0.8 against left 0.3 gives x 0.5. Digital up and right give (1, 1), which
  // DigitalNormalized shortens to about (0.71, 0.71).
  Vec2 v{right - left, up - down};
  if (head.mode == InputBinding::Mode::DigitalNormalized) v = v.Normalized();
  return InputValue{v.x, v.y, 0.0f, 0.0f};
}

void InputAction::Notify(InputActionPhase phase, InputValue value, const InputBinding* binding) {
  // Phase and bookkeeping are stored before the signal fires, so a listener that queries the
  // action sees the state being reported.
  phase_ = phase;
  if (phase == InputActionPhase::Started) startTime_ = now_;
  if (phase == InputActionPhase::Performed) {
    performedFrame_ = frame_;
    lastNotified_ = value;
  }
  InputActionContext ctx;
  ctx.action_ = this;
  ctx.phase_ = phase;
  ctx.value_ = value;
  ctx.binding_ = binding;
  ctx.type_ = def_.expectedControl;
  ctx.time_ = now_;
  ctx.startTime_ = startTime_;
  Signal<const InputActionContext&>& signal =
      phase == InputActionPhase::Started ? started : phase == InputActionPhase::Performed ? performed : canceled;
  signal.Invoke(ctx);
}

void InputAction::Enable(const InputDevices& devices) {
  if (enabled()) return;
  Arm(devices);
}

void InputAction::Arm(const InputDevices& devices) {
  phase_ = InputActionPhase::Waiting;
  value_ = {};
  lastNotified_ = {};
  pressed_ = false;
  // With the initial state check a control held now counts as a change at the next
  // update; without it, only changes from now on count.
  for (BindingState& b : bindings_) {
    // A button already held with no check is stored as seen and stays silent until some binding
    // changes. It then competes with sequence 0, losing ties to bindings pressed later.
    b.last = def_.initialStateCheck ? InputValue{} : Evaluate(b, devices);
    b.pressed = false;
    b.pressedSequence = 0;
  }
}

void InputAction::Disable() {
  if (!enabled()) return;
  const bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  // Cleared ahead of the canceled notification, so listeners already read zero from the action.
  value_ = {};
  pressed_ = false;
  for (BindingState& b : bindings_) b.pressed = false;
  if (inProgress) Notify(InputActionPhase::Canceled, {}, nullptr);
  // A listener of that notification may have enabled the map again.
  phase_ = map_.enabled() ? InputActionPhase::Waiting : InputActionPhase::Disabled;
}

void InputAction::Update(const InputDevices& devices, double time, std::uint64_t frame) {
  if (!enabled()) return;
  now_ = time;
  frame_ = frame;
  if (def_.type == InputActionType::PassThrough) {
    // The enabled() test in the loop stops the remaining bindings once a listener has disabled the
    // map.
    for (size_t i = 0; i < bindings_.size() && enabled(); ++i) {
      const InputValue v = Evaluate(bindings_[i], devices);
      if (v == bindings_[i].last) continue;
      bindings_[i].last = v;
      UpdatePassThrough(bindings_[i], v);
    }
    return;
  }
  bool changed = false;
  for (BindingState& b : bindings_) {
    const InputValue v = Evaluate(b, devices);
    if (v == b.last) continue;
    // Only leaving rest takes a new number; a change while held keeps the old one.
    if (b.last.Magnitude() == 0.0f && v.Magnitude() > 0.0f) b.pressedSequence = ++sequence_;
    b.last = v;
    changed = true;
  }
  if (!changed) return;
  // Chosen after all bindings are refreshed, so the result compares readings of the same update.
  // With two keys both at 1, the later press (sequence 2 over 1) drives the action, and releasing
  // it hands control back to the first.
  const BindingState* strongest = nullptr;
  for (const BindingState& b : bindings_) {
    const float m = b.last.Magnitude();
    if (m <= 0.0f) continue;
    if (!strongest || m > strongest->last.Magnitude() ||
        (m == strongest->last.Magnitude() && b.pressedSequence > strongest->pressedSequence))
      strongest = &b;
  }
  UpdatePhases(strongest);
}

void InputAction::UpdatePhases(const BindingState* strongest) {
  value_ = strongest ? strongest->last : InputValue{};
  // Null once all bindings are at rest, so a canceled notification sent on full release names no
  // binding.
  const InputBinding* binding =
      strongest ? &map_.definition().bindings[static_cast<size_t>(strongest->binding)] : nullptr;
  const float actuation = value_.Magnitude();
  const bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  if (HasPress()) {
    // The release point lies at a share of the press point, and pressed_ holds in between, so a
    // trigger hovering near the press point does not fire repeatedly. Value changes while held
    // update value_ without notifying.
    if (!pressed_ && actuation >= PressPoint()) {
      pressed_ = true;
      Notify(InputActionPhase::Started, value_, binding);
      if (enabled()) Notify(InputActionPhase::Performed, value_, binding);
    } else if (pressed_ && actuation < PressPoint() * kReleasePointShare) {
      pressed_ = false;
      Notify(InputActionPhase::Canceled, {}, binding);
      // Notify left the phase at Canceled. If a listener disabled the map, Disabled must stand, or
      // the action would count as enabled again.
      if (enabled()) phase_ = InputActionPhase::Waiting;
    }
    return;
  }
  if (def_.type == InputActionType::Value) {
    if (actuation > 0.0f) {
      if (!active) {
        Notify(InputActionPhase::Started, value_, binding);
        if (enabled()) Notify(InputActionPhase::Performed, value_, binding);
      } else if (!(value_ == lastNotified_)) {
        Notify(InputActionPhase::Performed, value_, binding);
      }
    } else if (active) {
      Notify(InputActionPhase::Canceled, {}, binding);
      if (enabled()) phase_ = InputActionPhase::Waiting;
    }
    return;
  }
  // Button: started when touched, performed past the press point, canceled on release.
  if (phase_ == InputActionPhase::Performed && actuation < PressPoint() * kReleasePointShare) {
    Notify(InputActionPhase::Canceled, {}, binding);
    if (!enabled()) return;
    phase_ = InputActionPhase::Waiting;
  } else if (phase_ == InputActionPhase::Started && actuation <= 0.0f) {
    Notify(InputActionPhase::Canceled, {}, binding);
    if (!enabled()) return;
    phase_ = InputActionPhase::Waiting;
  }
  if (phase_ == InputActionPhase::Waiting && actuation > 0.0f) {
    Notify(InputActionPhase::Started, value_, binding);
    if (!enabled()) return;
  }
  if (phase_ == InputActionPhase::Started && actuation >= PressPoint())
    Notify(InputActionPhase::Performed, value_, binding);
}

void InputAction::UpdatePassThrough(BindingState& b, InputValue v) {
  const InputBinding* binding = &map_.definition().bindings[static_cast<size_t>(b.binding)];
  value_ = v;
  if (!HasPress()) {
    // The phase stays Performed after this, so a later Disable sends canceled.
    Notify(InputActionPhase::Performed, v, binding);
    return;
  }
  // Each binding is pressed on its own: a second button gives a second press.
  const float actuation = v.Magnitude();
  if (!b.pressed && actuation >= PressPoint()) {
    b.pressed = true;
    Notify(InputActionPhase::Started, v, binding);
    if (enabled()) Notify(InputActionPhase::Performed, v, binding);
  } else if (b.pressed && actuation < PressPoint() * kReleasePointShare) {
    b.pressed = false;
    Notify(InputActionPhase::Canceled, {}, binding);
    if (!enabled()) return;
    // While another binding is still pressed the phase returns to Performed, so disabling the map
    // then still reports canceled.
    const bool anyPressed = std::any_of(bindings_.begin(), bindings_.end(), [](const BindingState& s) { return s.pressed; });
    phase_ = anyPressed ? InputActionPhase::Performed : InputActionPhase::Waiting;
  }
}

}  // namespace kb
