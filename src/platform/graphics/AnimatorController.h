#pragma once
// An animation controller as data (content/animations/*.json): parameters, states with
// frame clips, and transitions.
//
// {
//   "parameters": [{"name": "isRunning", "type": "Bool"}, {"name": "comboCounter", "type": "Int"},
//                  {"name": "isHurt", "type": "Trigger"}, {"name": "speed", "type": "Float", "default": 1}],
//   "defaultState": "Idle",
//   "states": [
//     {"name": "Idle", "sheet": "sprites/ninja.json", "frames": ["idle_0", "idle_1"], "fps": 8, "loop": true},
//     {"name": "Attack1", "sheet": "sprites/ninja.json", "frames": ["attack1_0", "attack1_1"],
//      "durations": [0.06, 0.1], "loop": false, "speed": 1,
//      "events": [{"time": 0.06, "function": "PerformAttack"}, {"time": 0.16, "function": "ResetAttack"}]}
//   ],
//   "transitions": [
//     {"from": "Any", "to": "Hurt", "conditions": [{"parameter": "isHurt"}]},
//     {"from": "Idle", "to": "Run", "conditions": [{"parameter": "isRunning", "mode": "If"}]},
//     {"from": "Attack1", "to": "Idle", "hasExitTime": true, "exitTime": 1}
//   ]
// }
//
// Frames are frame names of "sheet", or full sprite references "sheet.json#frame". A
// clip lasts the sum of its frame durations ("durations" in seconds, or 1/fps each).
// Events fire at their time in the clip (seconds of scaled game time) and call the
// operation named by "function" on every component of the animated entity that has it,
// with the optional "argument". Condition modes: "If", "IfNot" (bools, triggers), and
// "Greater", "Less", "Equals", "NotEqual" with a "threshold" (ints, floats). "Any"
// transitions are checked first, then the current state's, in file order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/OpArg.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {

class Engine;

enum class AnimParamType { Bool, Int, Float, Trigger };
enum class AnimConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimParameter {
  std::string name;
  AnimParamType type = AnimParamType::Bool;
  float defaultValue = 0.0f;  ///< bools and triggers: 0 or 1
};

struct AnimEvent {
  float time = 0.0f;
  std::string function;
  OpArg argument;
};

struct AnimState {
  std::string name;
  std::vector<SpriteRef> frames;
  std::vector<float> frameEnds;  ///< cumulative end time of each frame, seconds
  float length = 0.0f;
  bool loop = true;
  float speed = 1.0f;
  std::vector<AnimEvent> events;  ///< sorted by time
  /// The frame shown at a time of the clip (wrapping for loops, holding the last frame).
  int FrameAt(float time) const;
};

struct AnimCondition {
  int parameter = -1;
  AnimConditionMode mode = AnimConditionMode::If;
  float threshold = 0.0f;
};

struct AnimTransition {
  int from = -1;  ///< -1: any state
  int to = 0;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  ///< normalised time of the source state
  bool canTransitionToSelf = false;  ///< "Any" transitions only
};

class AnimatorController {
 public:
  static std::shared_ptr<AnimatorController> LoadAsset(Engine& engine, const std::string& contentPath, std::string& error);
  /// Parses a controller document; `path` names it in errors.
  static std::shared_ptr<AnimatorController> Parse(Engine& engine, const nlohmann::json& doc, const std::string& path,
                                                   std::string& error);

  std::string path;
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int defaultState = 0;

  int ParameterIndex(std::string_view name) const;
  int StateIndex(std::string_view name) const;
};

}  // namespace kb
