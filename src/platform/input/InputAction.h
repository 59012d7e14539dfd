#pragma once
// A live input action: its bindings read the devices every input update (at the start of
// each frame) and it reports started, performed and canceled notifications:
//
// - Value: started and performed when a bound control leaves its rest value, performed
//   again on every change while held, canceled when the value is back at rest. With
//   several bindings the strongest one drives the action (ties: the latest pressed).
// - Button: started when pressed at all, performed past the press point, canceled when
//   released.
// - PassThrough: performed on every change of any bound control, no phases.
// - The Press interaction turns any of them into: started and performed once when a
//   control crosses the press point, canceled when it falls back below the release point.
//
// Notifications are delivered inside the input update, in map and action order, and when
// a map is disabled (canceled, for an action that was in progress). A listener may enable
// or disable maps, add or remove listeners and dispose of assets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Signal.h"
#include "platform/input/InputActionDefinition.h"

namespace kb {

class InputAction;
class InputActionMap;

/// Where an action stands: Disabled (its map is off), Waiting (at rest), Started,
/// Performed; Canceled is the phase a notification reports on the way back to Waiting.
enum class InputActionPhase : std::uint8_t { Disabled, Waiting, Started, Performed, Canceled };

/// Which bindings of an asset take part: a binding mask (only bindings in its groups, or
/// matching its path) and a list of device families. Unset parts let everything through.
struct InputBindingFilter {
  std::optional<InputBinding> bindingMask;
  std::optional<std::vector<InputDeviceKind>> devices;
  /// True when the binding (a single one or a composite part) takes part.
  bool Allows(const InputBinding& binding) const;
  bool AllowsDevice(InputDeviceKind device) const;
};

/// True when `binding` matches `mask`: each non-empty field of the mask (id, name,
/// action, path, groups) equals the binding's; for groups one shared group is enough.
bool BindingMatches(const InputBinding& mask, const InputBinding& binding);

/// What a notification carries. Valid only during the notification.
class InputActionContext {
 public:
  /// The action that reports, and the phase it reports.
  InputAction& action() const { return *action_; }
  /// The current phase.
  InputActionPhase phase() const { return phase_; }
  bool started() const { return phase_ == InputActionPhase::Started; }
  bool performed() const { return phase_ == InputActionPhase::Performed; }
  bool canceled() const { return phase_ == InputActionPhase::Canceled; }
  /// The value at this notification (zero when canceled).
  InputValue ReadRawValue() const { return value_; }
  /// x for buttons and axes, the length for vectors.
  float ReadValueFloat() const;
  Vec2 ReadValueVec2() const { return {value_.x, value_.y}; }
  /// ReadValue<float>(), ReadValue<Vec2>(), ReadValue<Vec3>(), ReadValue<InputValue>().
  template <class T>
  T ReadValue() const;
  /// The binding that caused it (the composite's head for a composite); null on disable.
  const InputBinding* binding() const { return binding_; }
  /// Game time (unscaled seconds) of the notification and of the start of the interaction.
  double time() const { return time_; }
  double startTime() const { return startTime_; }

 private:
  friend class InputAction;
  InputAction* action_ = nullptr;
  InputActionPhase phase_ = InputActionPhase::Waiting;
  InputValue value_;
  const InputBinding* binding_ = nullptr;
  InputControlType type_ = InputControlType::Button;
  double time_ = 0.0;
  double startTime_ = 0.0;
};

class InputAction {
 public:
  /// The name game code uses for the context of a notification.
  using CallbackContext = InputActionContext;

  /// Made by its map; `def` and `filter` must outlive it.
  InputAction(InputActionMap& map, const InputActionDef& def, const InputBindingFilter& filter);
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  /// As the definition gives them.
  const std::string& name() const { return def_.name; }
  const std::string& id() const { return def_.id; }
  InputActionType type() const { return def_.type; }
  InputControlType expectedControlType() const { return def_.expectedControl; }
  bool initialStateCheck() const { return def_.initialStateCheck; }
  const std::vector<InputInteraction>& interactions() const { return def_.interactions; }
  /// The map it belongs to.
  InputActionMap& actionMap() const { return map_; }
  /// True while its map is enabled.
  bool enabled() const { return phase_ != InputActionPhase::Disabled; }
  InputActionPhase phase() const { return phase_; }

  /// The action's current value (zero while disabled or at rest).
  InputValue ReadRawValue() const { return value_; }
  /// x for buttons and axes; the length for vectors.
  float ReadValueFloat() const;
  Vec2 ReadValueVec2() const { return {value_.x, value_.y}; }
  /// ReadValue<float>(), ReadValue<Vec2>(), ReadValue<Vec3>(), ReadValue<InputValue>().
  template <class T>
  T ReadValue() const;
  /// True while a bound control is pushed past the press point.
  bool IsPressed() const;
  /// True when the action was performed in the input update of the current frame.
  bool WasPerformedThisFrame() const;

  /// Indices of this action's entries in its map's binding list (heads and parts).
  const std::vector<int>& bindingIndices() const { return bindingIndices_; }

  /// The notifications (see the top of this file). Add listeners with a key (the owner)
  /// to remove exactly one's own with RemoveKey.
  Signal<const InputActionContext&> started;
  Signal<const InputActionContext&> performed;
  Signal<const InputActionContext&> canceled;

 private:
  friend class InputActionMap;

  struct BindingState {
    int binding = -1;        // map binding index (the head of a composite)
    std::vector<int> parts;  // composite parts
    InputValue last;
    std::uint64_t pressedSequence = 0;  // when it last left rest, for ties
    bool pressed = false;               // per-binding Press interaction
  };

  void AddBinding(int index);
  void AddPart(int index);
  void Enable(const InputDevices& devices);
  /// Forgets what the bindings saw and starts over from the devices as they are now (as
  /// Enable does), for a map coming out of a hold.
  void Arm(const InputDevices& devices);
  void Disable();
  void Update(const InputDevices& devices, double time, std::uint64_t frame);
  InputValue Evaluate(const BindingState& b, const InputDevices& devices) const;
  void Notify(InputActionPhase phase, InputValue value, const InputBinding* binding);
  float PressPoint() const;
  bool HasPress() const { return !def_.interactions.empty(); }
  void UpdatePhases(const BindingState* strongest);
  void UpdatePassThrough(BindingState& b, InputValue v);

  InputActionMap& map_;
  const InputActionDef& def_;
  const InputBindingFilter& filter_;
  std::vector<int> bindingIndices_;
  std::vector<BindingState> bindings_;
  InputActionPhase phase_ = InputActionPhase::Disabled;
  InputValue value_;
  InputValue lastNotified_;
  bool pressed_ = false;  // Press interaction on the strongest binding
  double now_ = 0.0;
  double startTime_ = 0.0;
  std::uint64_t frame_ = 0;
  std::uint64_t performedFrame_ = ~std::uint64_t{0};
  std::uint64_t sequence_ = 0;
};

template <class T>
T InputActionContext::ReadValue() const {
  if constexpr (std::is_same_v<T, float>) return ReadValueFloat();
  else if constexpr (std::is_same_v<T, Vec2>) return ReadValueVec2();
  else if constexpr (std::is_same_v<T, Vec3>) return Vec3{value_.x, value_.y, value_.z};
  else return value_;
}

template <class T>
T InputAction::ReadValue() const {
  if constexpr (std::is_same_v<T, float>) return ReadValueFloat();
  else if constexpr (std::is_same_v<T, Vec2>) return ReadValueVec2();
  else if constexpr (std::is_same_v<T, Vec3>) return Vec3{value_.x, value_.y, value_.z};
  else return value_;
}

}  // namespace kb
