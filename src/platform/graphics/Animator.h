#pragma once
// Plays an animation controller on its entity: runs the state machine, shows the
// current clip's frame on the entity's SpriteRenderer (or the first one among its
// children, so a sprite can sit at an offset from the body) and fires animation events.
//
// Timing. The animator runs in the late frame, after every per-frame hook and routine,
// on scaled game time (x `speed` x the state's speed). Each frame: transitions are
// checked; the clip advances; transitions are checked again (so a clip that ends this
// frame hands over at once). An event fires once each time the clip's time reaches the
// event's time: once per play of a clip that does not loop, once per cycle of one that
// does. Nothing advances and no event fires while the time scale is 0. Entering a state
// (a transition or Play) starts it at time 0; its events at time 0 fire at the first
// advance. Triggers stay set until a transition that tests them is taken (or
// ResetTrigger). Parameters a controller does not declare are reported once each.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/graphics/AnimatorController.h"

namespace kb {

class SpriteRenderer;

class Animator : public Component {
 public:
  /// Content path of the controller JSON (content/animations/...).
  std::shared_ptr<AnimatorController> controller;
  /// Multiplies the speed of every state.
  float speed = 1.0f;
  /// The state to start in ("" = the controller's default state).
  std::string startState;

  /// Replaces the controller: parameters take their defaults, the default state starts.
  void SetController(std::shared_ptr<AnimatorController> c);

  void SetBool(std::string_view name, bool value);
  void SetInt(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;
  int GetInt(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  /// Jumps straight to a state at time 0 (no transition). False (logged) for an unknown state.
  bool Play(std::string_view stateName);
  /// Name of the current state ("" without a controller).
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
  /// Time in the current state / the clip's length (grows past 1 for clips that do not loop).
  float NormalizedTime() const;
  /// Seconds of clip time spent in the current state.
  float StateTime() const { return time_; }

  /// Runs the state machine by `dt` seconds of game time (the late frame calls this).
  void Advance(float dt);

  void OnCreate() override;
  void OnLateFrame() override;

  // Operation wrappers for event hooks (one argument each).
  void PlayOp(std::string state) { Play(state); }
  void SetTriggerOp(std::string name) { SetTrigger(name); }
  void ResetTriggerOp(std::string name) { ResetTrigger(name); }

 private:
  int Param(std::string_view name, AnimParamType type) const;
  bool CheckTransitions();
  bool ConditionsHold(const AnimTransition& t) const;
  void Enter(int state);
  void FireEvents(float from, float to);
  void ShowFrame();

  std::vector<float> values_;
  int state_ = -1;
  float time_ = 0.0f;
  bool fresh_ = true;
  unsigned serial_ = 0;
  Ref<SpriteRenderer> sprite_;  // on the entity or a child; may be removed before us
  mutable std::vector<std::string> reported_;
};

}  // namespace kb
