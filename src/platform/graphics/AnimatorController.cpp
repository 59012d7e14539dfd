/*
 * Turns a controller's JSON into lists of parameters, states and transitions, and maps clip time
 * to a frame. Parse reads parameters, then states, then transitions, because transitions name the
 * other two and those names become list indices. The Animator uses these indices directly at run
 * time, so bad names, duplicates and mismatched tests are rejected here. The first problem ends
 * the parse with nullptr and a message in error, so a half-built controller is not handed out.
 */
#include "platform/graphics/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/EventHook.h"

namespace kb {

namespace {
using json = nlohmann::json;

// A reader of one element's keys that keeps the first problem ("\"loop\": expected true
// or false, found \"yes\"").
struct Keys {
  // Declared before object so that it is already constructed when object is given a callback that
  // writes to it.
  std::string problem;
  JsonObject object;
  // The callback captures this, so a Keys has to stay where it was built; a copy's callback would
  // still write to the original's problem.
  explicit Keys(const json& j)
      : object(j, [this](const std::string& key, const std::string& message) {
          if (problem.empty()) problem = "\"" + key + "\": " + message;
        }) {}
  JsonObject* operator->() { return &object; }
};
}  // namespace

// Finds the first frame whose end lies strictly after the time. With ends at 0.06 and 0.16, time
// 0.05 gives frame 0 and time 0.06 gives frame 1. The result is -1 when there are no frames, which
// callers must check before indexing.
int AnimState::FrameAt(float time) const {
  if (frames.empty()) return -1;
  // Also keeps a zero length away from fmod below, which would return NaN.
  if (length <= 0.0f) return 0;
  float t = time;
  if (loop) t = std::fmod(std::max(0.0f, t), length);
  else if (t >= length) return static_cast<int>(frames.size()) - 1;
  const auto it = std::upper_bound(frameEnds.begin(), frameEnds.end(), t);
  // A "length" longer than the summed frames leaves times past the last end: with ends 0.06 and
  // 0.16 and length 1, time 0.5 finds index 2, which is cut back to 1, so the last frame is held.
  return std::min(static_cast<int>(it - frameEnds.begin()), static_cast<int>(frames.size()) - 1);
}

// Returns the position in the list, or -1. The Animator keeps its values in this same order, so
// reordering parameters after SetController would pair values with the wrong names.
int AnimatorController::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(Engine& engine, const std::string& contentPath,
                                                                  std::string& error) {
  json doc;
  if (!engine.assets().ReadJson(contentPath, doc, error)) return nullptr;
  return Parse(engine, doc, engine.assets().Resolve(contentPath), error);
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(Engine& engine, const json& doc, const std::string& path,
                                                              std::string& error) {
  auto c = std::make_shared<AnimatorController>();
  c->path = path;
  constexpr float kMaxSeconds = 3600.0f;  // no clip, duration or exit time is longer than an hour
  // Returns a null pointer constant that converts to the empty shared_ptr, so a caller can set the
  // error and leave in one statement.
  auto fail = [&](const std::string& where, const std::string& what) {
    error = path + ": " + where + ": " + what;
    return nullptr;
  };
  if (!doc.is_object()) return fail("controller", "expected an object");
  Keys top(doc);

  // Parameters.
  if (auto params = doc.find("parameters"); params != doc.end()) {
    if (!params->is_array()) return fail("parameters", "expected a list");
    for (size_t i = 0; i < params->size(); ++i) {
      const json& p = (*params)[i];
      const std::string where = "parameters[" + std::to_string(i) + "]";
      if (!p.is_object()) return fail(where, "a parameter is an object {\"name\", \"type\", \"default\"}");
      Keys keys(p);
      AnimParameter param;
      // A parameter without a "type" is a Bool.
      std::string type = "Bool";
      keys->String("name", param.name);
      keys->String("type", type);
      if (!keys.problem.empty()) return fail(where, keys.problem);
      if (param.name.empty()) return fail(where, "a parameter needs a \"name\"");
      // Lookup by name stops at the first match, so a second parameter of the same name could not
      // be reached.
      if (c->ParameterIndex(param.name) >= 0) return fail(where, "the parameter '" + param.name + "' is declared twice");
      if (type == "Bool") param.type = AnimParamType::Bool;
      else if (type == "Int") param.type = AnimParamType::Int;
      else if (type == "Float") param.type = AnimParamType::Float;
      else if (type == "Trigger") param.type = AnimParamType::Trigger;
      else return fail(where, "type must be Bool, Int, Float or Trigger, found '" + type + "'");
      // A number is accepted whatever the type: a Bool with default 2 reads as true, and an Int
      // with default 2.7 is kept as 2.7, though GetInt returns 2.
      if (auto d = p.find("default"); d != p.end()) {
        std::string why;
        if (d->is_boolean()) param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
        else if (!JsonRead::Float(*d, param.defaultValue, why))
          return fail(where, "\"default\" must be a finite number or true/false, found " + DescribeJson(*d));
      }
      c->parameters.push_back(std::move(param));
    }
  }

  // States.
  auto states = doc.find("states");
  // At least one state is required, since the first one serves as the default further down.
  if (states == doc.end() || !states->is_array() || states->empty()) return fail("states", "expected a list of states");
  for (size_t i = 0; i < states->size(); ++i) {
    const json& s = (*states)[i];
    if (!s.is_object()) return fail("states[" + std::to_string(i) + "]", "a state is an object with a \"name\"");
    Keys keys(s);
    AnimState state;
    keys->String("name", state.name);
    // A state without a name is identified in messages by its position, as in "state '2'".
    const std::string where = "state '" + (state.name.empty() ? std::to_string(i) : state.name) + "'";
    if (!keys.problem.empty()) return fail(where, keys.problem);
    // "Any" is reserved because a transition's "from" uses it to mean whichever state is current.
    if (state.name.empty() || state.name == "Any") return fail(where, "a state needs a \"name\" (not \"Any\")");
    if (c->StateIndex(state.name) >= 0) return fail(where, "declared twice");
    state.loop = true;
    state.speed = 1.0f;
    std::string sheet;
    float fps = 12.0f;
    keys->Bool("loop", state.loop);
    keys->Float("speed", state.speed, -1000.0f, 1000.0f);
    keys->String("sheet", sheet);
    keys->Float("fps", fps, 0.0f, 10000.0f);
    if (!keys.problem.empty()) return fail(where, keys.problem);
    // Zero has to be refused before the division 1 / fps below.
    if (fps <= 0.0f) return fail(where, "\"fps\" must be positive");
    if (auto frames = s.find("frames"); frames != s.end()) {
      if (!frames->is_array()) return fail(where, "\"frames\" must be a list of frame names");
      for (const json& f : *frames) {
        if (!f.is_string()) return fail(where, "\"frames\" must be a list of frame names");
        std::string ref = f.get<std::string>();
        if (ref.find('#') == std::string::npos) {
          if (sheet.empty()) return fail(where, "frame '" + ref + "' names no sheet (set \"sheet\" or write sheet.json#frame)");
          // With sheet "sprites/ninja.json", the frame "idle_0" becomes
          // "sprites/ninja.json#idle_0"; a reference that already has a "#" ignores the state's
          // sheet.
          ref = sheet + "#" + ref;
        }
        SpriteRef sprite;
        std::string err;
        if (!SpriteRef::Parse(engine, ref, sprite, err)) return fail(where, err);
        state.frames.push_back(std::move(sprite));
      }
    }
    // Starts with equal durations, 1/12 s at the default rate, which a "durations" list then
    // overwrites one by one.
    std::vector<float> durations(state.frames.size(), 1.0f / fps);
    if (auto d = s.find("durations"); d != s.end()) {
      if (!d->is_array() || d->size() != state.frames.size())
        return fail(where, "\"durations\" needs one number of seconds per frame");
      for (size_t k = 0; k < d->size(); ++k) {
        std::string why;
        // Durations above zero keep frameEnds rising, as the binary search in FrameAt needs.
        if (!JsonRead::Float((*d)[k], durations[k], why, 0.0f, kMaxSeconds) || durations[k] <= 0.0f)
          return fail(where, "frame durations must be positive numbers of seconds, found " + DescribeJson((*d)[k]));
      }
    }
    // Durations of 0.06 and 0.1 give ends of 0.06 and 0.16 and a length of 0.16.
    float end = 0.0f;
    for (float d : durations) state.frameEnds.push_back(end += d);
    state.length = end;
    // An explicit "length" overrides the sum: a longer one holds the last frame, a shorter one
    // cuts the clip, and a state without frames can get a duration for its events. It must be read
    // before the events, which are checked against it.
    keys->Float("length", state.length, 0.0f, kMaxSeconds);
    if (!keys.problem.empty()) return fail(where, keys.problem);
    if (auto events = s.find("events"); events != s.end()) {
      if (!events->is_array()) return fail(where, "\"events\" must be a list");
      for (const json& e : *events) {
        if (!e.is_object()) return fail(where, "an event is an object {\"time\", \"function\"}");
        Keys eventKeys(e);
        AnimEvent ev;
        eventKeys->Float("time", ev.time, -kMaxSeconds, kMaxSeconds);
        eventKeys->String("function", ev.function);
        if (!eventKeys.problem.empty()) return fail(where, "event: " + eventKeys.problem);
        if (ev.function.empty()) return fail(where, "an event needs a \"function\" (the operation to call)");
        // The small allowance accepts an event written at the clip's end when the summed float
        // durations round to slightly less; the min below then pulls it back to the length.
        if (ev.time < 0.0f || ev.time > state.length + 1e-5f)
          return fail(where, "event " + ev.function + " at " + std::to_string(ev.time) + " s lies outside the clip (0.." +
                                 std::to_string(state.length) + " s)");
        ev.time = std::min(ev.time, state.length);
        if (auto a = e.find("argument"); a != e.end() && !ParseOpArg(*a, ev.argument))
          return fail(where, "event " + ev.function + ": the argument must be a number, text or true/false");
        state.events.push_back(std::move(ev));
      }
      // FireEvents walks this list in order, so sorting makes events fire in time order within a
      // cycle; the stable sort keeps file order for equal times.
      std::stable_sort(state.events.begin(), state.events.end(),
                       [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    c->states.push_back(std::move(state));
  }
  std::string defaultName = c->states.front().name;
  top->String("defaultState", defaultName);
  if (!top.problem.empty()) return fail("defaultState", top.problem);
  // Resolved after the loop so that the default may name a state anywhere in the list.
  c->defaultState = c->StateIndex(defaultName);
  if (c->defaultState < 0) return fail("defaultState", "there is no state '" + defaultName + "'");

  // Transitions.
  if (auto transitions = doc.find("transitions"); transitions != doc.end()) {
    if (!transitions->is_array()) return fail("transitions", "expected a list");
    for (size_t i = 0; i < transitions->size(); ++i) {
      const json& t = (*transitions)[i];
      const std::string where = "transitions[" + std::to_string(i) + "]";
      if (!t.is_object()) return fail(where, "a transition is an object {\"from\", \"to\", \"conditions\"}");
      Keys keys(t);
      AnimTransition tr;
      // Leaving out "from" means "Any". Leaving out "to" is an error, because the empty name
      // matches no state.
      std::string from = "Any", to;
      keys->String("from", from);
      keys->String("to", to);
      tr.hasExitTime = false;
      tr.exitTime = 1.0f;
      tr.canTransitionToSelf = false;
      keys->Bool("hasExitTime", tr.hasExitTime);
      // Measured in clip lengths, not seconds: 0.5 is halfway through, and 2 on a looping state
      // waits for two full cycles.
      keys->Float("exitTime", tr.exitTime, 0.0f, kMaxSeconds);
      keys->Bool("canTransitionToSelf", tr.canTransitionToSelf);
      if (!keys.problem.empty()) return fail(where, keys.problem);
      tr.from = from == "Any" ? -1 : c->StateIndex(from);
      // The name is compared again because -1 stands both for "Any" and for a state that was not
      // found.
      if (from != "Any" && tr.from < 0) return fail(where, "there is no state '" + from + "'");
      tr.to = c->StateIndex(to);
      if (tr.to < 0) return fail(where, "there is no state '" + to + "'");
      if (auto conds = t.find("conditions"); conds != t.end()) {
        if (!conds->is_array()) return fail(where, "\"conditions\" must be a list");
        for (const json& cj : *conds) {
          if (!cj.is_object()) return fail(where, "a condition is an object {\"parameter\", \"mode\", \"threshold\"}");
          Keys condKeys(cj);
          AnimCondition cond;
          std::string name;
          condKeys->String("parameter", name);
          if (!condKeys.problem.empty()) return fail(where, condKeys.problem);
          // Stored as an index so that ConditionsHold can read the value without a lookup by name.
          cond.parameter = c->ParameterIndex(name);
          if (cond.parameter < 0) return fail(where, "there is no parameter '" + name + "'");
          const AnimParamType type = c->parameters[static_cast<size_t>(cond.parameter)].type;
          const bool numeric = type == AnimParamType::Int || type == AnimParamType::Float;
          // Bools and triggers default to "If". A number has no default, so a missing mode stays
          // empty and falls through to the error below.
          std::string mode = numeric ? "" : "If";
          condKeys->String("mode", mode);
          cond.threshold = 0.0f;
          condKeys->Float("threshold", cond.threshold);
          if (!condKeys.problem.empty()) return fail(where, "parameter '" + name + "': " + condKeys.problem);
          if (mode == "If") cond.mode = AnimConditionMode::If;
          else if (mode == "IfNot") cond.mode = AnimConditionMode::IfNot;
          else if (mode == "Greater") cond.mode = AnimConditionMode::Greater;
          else if (mode == "Less") cond.mode = AnimConditionMode::Less;
          else if (mode == "Equals") cond.mode = AnimConditionMode::Equals;
          else if (mode == "NotEqual") cond.mode = AnimConditionMode::NotEqual;
          else return fail(where, "parameter '" + name + "': mode must be If, IfNot, Greater, Less, Equals or NotEqual");
          const bool compares = cond.mode != AnimConditionMode::If && cond.mode != AnimConditionMode::IfNot;
          // Both flags must agree: an Int tested with If and a Bool tested with Greater are both
          // refused.
          if (compares != numeric)
            return fail(where, "parameter '" + name + (numeric ? "' is a number: compare it with Greater, Less, Equals or NotEqual"
                                                               : "' is a bool or trigger: test it with If or IfNot"));
          // With If as the sole test for a trigger, a trigger that CheckTransitions clears was set
          // when the transition was taken.
          if (type == AnimParamType::Trigger && cond.mode == AnimConditionMode::IfNot)
            return fail(where, "trigger '" + name + "' can only be tested with If");
          tr.conditions.push_back(cond);
        }
      }
      // With neither, ConditionsHold would find nothing to refuse and return true at once.
      if (!tr.hasExitTime && tr.conditions.empty())
        return fail(where, "a transition needs conditions or an exit time (it would fire every frame)");
      c->transitions.push_back(std::move(tr));
    }
  }
  return c;
}

}  // namespace kb
