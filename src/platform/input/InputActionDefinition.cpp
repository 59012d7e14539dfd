/*
 * Turns JSON text into an InputActionDefinition by walking the parsed tree from the top: maps,
 * then each map's actions and bindings, then the control schemes. Every object is read through a
 * Fields, which notes the keys it was asked for and sends faults to one shared Problems. Problems
 * adds the line number, appends the message to the caller's list and remembers whether a fatal one
 * occurred. Parsing usually carries on after a fault, so one run reports many, and only at the end
 * does the fatal flag decide between the definition and nullptr. A map's actions have to be read
 * before its bindings, because bindings find their action by name in that list.
 */
#include "platform/input/InputActionDefinition.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/ContentJson.h"
#include "platform/input/JsonLines.h"

namespace kb {

namespace {

using Json = nlohmann::json;

// Collects problems with their place in the text.
class Problems {
 public:
  Problems(std::string_view text, const std::string& file, std::vector<std::string>& errors)
      : lines_(text), file_(file), errors_(errors) {}

  /// A problem at the value `pointer` ("/maps/0/name") inside the element `where`.
  void Add(const std::string& pointer, const std::string& where, const std::string& field, const std::string& message,
           bool fatal) {
    // The finished text reads like: PlayerInput.json:12: map "Player", action "Move": field
    // "kind": unknown kind. An empty `where` or `field` leaves out its part, as for faults of the
    // whole document.
    std::string text = file_ + ":" + std::to_string(lines_.LineOf(pointer)) + ": ";
    if (!where.empty()) text += where + ": ";
    if (!field.empty()) text += "field \"" + field + "\": ";
    errors_.push_back(text + message);
    // Once set, the flag stays set: a later non-fatal problem cannot clear it.
    fatal_ = fatal_ || fatal;
  }
  int Line(const std::string& pointer) { return lines_.LineOf(pointer); }
  bool fatal() const { return fatal_; }

 private:
  JsonLines lines_;
  // The file name and the error list are references to the caller's objects, so both must outlive
  // this collector.
  const std::string& file_;
  std::vector<std::string>& errors_;
  bool fatal_ = false;
};

// Reads the fields of one JSON object and reports the ones nobody asked for.
class Fields {
 public:
  // Keeps references to the JSON object and the collector, so neither may go away first. Each
  // Fields has its own record of keys read, even when two are made over the same object.
  Fields(const Json& object, std::string pointer, std::string where, Problems& problems)
      : object_(object), pointer_(std::move(pointer)), where_(std::move(where)), problems_(problems) {}

  // Asking for a key is what marks it as known, whether or not it is present. Every accessor below
  // goes through here, so ReportUnknown can tell the rest apart.
  const Json* Get(const char* key) {
    seen_.insert(key);
    const auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  std::string At(const char* key) const { return pointer_ + "/" + key; }

  /// A string field; `required` ones report their absence (fatal when `fatal`).
  bool String(const char* key, std::string& out, bool required, bool fatal) {
    const Json* v = Get(key);
    if (!v) {
      // An absent field has no line of its own, so the report points at the enclosing object
      // instead.
      if (required) problems_.Add(pointer_, where_, key, "missing", fatal);
      return false;
    }
    // An optional text may be empty, a required one may not. On any failure `out` is left
    // untouched, so the caller's default survives.
    if (!v->is_string() || (required && v->get_ref<const std::string&>().empty())) {
      problems_.Add(At(key), where_, key, required ? "must be a non-empty text" : "must be a text", fatal);
      return false;
    }
    out = v->get<std::string>();
    return true;
  }
  // Absent or of the wrong type, the field leaves `out` at the default the caller put there; only
  // the wrong type is reported, and never as fatal.
  void Bool(const char* key, bool& out) {
    const Json* v = Get(key);
    if (!v) return;
    if (v->is_boolean()) out = v->get<bool>();
    else problems_.Add(At(key), where_, key, "must be true or false", false);
  }
  /// An array field; false (reported when `required`) when absent or not an array.
  const Json* Array(const char* key, bool required, bool fatal) {
    const Json* v = Get(key);
    if (!v) {
      if (required) problems_.Add(pointer_, where_, key, "missing", fatal);
      return nullptr;
    }
    // A value of the wrong type is reported even for an optional list; `required` matters only for
    // absence.
    if (!v->is_array()) {
      problems_.Add(At(key), where_, key, "must be a list", fatal);
      return nullptr;
    }
    return v;
  }
  // Call this after the last read of the object: a key not yet asked for by then would be reported
  // as unknown.
  void ReportUnknown() {
    for (auto it = object_.begin(); it != object_.end(); ++it)
      if (!seen_.contains(it.key())) problems_.Add(At(it.key().c_str()), where_, it.key(), "unknown field", false);
  }
  const std::string& where() const { return where_; }
  const std::string& pointer() const { return pointer_; }

 private:
  const Json& object_;
  std::string pointer_;
  std::string where_;
  Problems& problems_;
  std::set<std::string> seen_;
};

// Matches the exact spelling, case included, and leaves `out` as it was when nothing matches.
bool ParseKind(const std::string& s, InputActionType& out) {
  if (s == "Value") out = InputActionType::Value;
  else if (s == "Button") out = InputActionType::Button;
  else if (s == "PassThrough") out = InputActionType::PassThrough;
  else return false;
  return true;
}

bool ParseControlType(const std::string& s, InputControlType& out) {
  if (s == "Button") out = InputControlType::Button;
  else if (s == "Axis") out = InputControlType::Axis;
  else if (s == "Vector2") out = InputControlType::Vector2;
  else if (s == "Vector3") out = InputControlType::Vector3;
  else if (s == "Quaternion") out = InputControlType::Quaternion;
  else return false;
  return true;
}

// Accepts a bare name, which gets the default press point, or an object that can set its own.
// Faults here are never fatal: an unusable entry is reported and left out, and the others still
// count.
void ParseInteractions(Fields& f, std::vector<InputInteraction>& out, Problems& problems) {
  const Json* list = f.Array("interactions", false, false);
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& v = (*list)[i];
    const std::string at = f.At("interactions") + "/" + std::to_string(i);
    InputInteraction interaction;
    std::string type;
    if (v.is_string()) {
      type = v.get<std::string>();
    } else if (v.is_object()) {
      Fields inner(v, at, f.where(), problems);
      inner.String("type", type, true, false);
      if (const Json* p = inner.Get("pressPoint")) {
        float point = 0.0f;
        std::string why;
        // The range check admits 0, so the second test excludes it. A refused value leaves the
        // default press point of 0.5, and the interaction is still added.
        if (JsonRead::Float(*p, point, why, 0.0f, 1.0f) && point > 0.0f) interaction.pressPoint = point;
        else problems.Add(inner.At("pressPoint"), f.where(), "pressPoint", "must be a number in 0..1 above 0", false);
      }
      inner.ReportUnknown();
    } else {
      problems.Add(at, f.where(), "interactions", "an interaction is a name or an object", false);
      continue;
    }
    // An object without a usable "type" was already reported by String and leaves `type` empty;
    // the test for empty keeps it from being reported twice.
    if (type == "Press") out.push_back(interaction);
    else if (!type.empty()) problems.Add(at, f.where(), "interactions", "unknown interaction '" + type + "' (Press)", false);
  }
}

void ParseGroups(Fields& f, std::vector<std::string>& out, Problems& problems) {
  const Json* v = f.Get("groups");
  if (!v) return;
  auto add = [&](std::string_view text) {
    // "Keyboard&Mouse;Gamepad" and ["Keyboard&Mouse", "Gamepad"] both work.
    size_t start = 0;
    // For "A;B", the first pass takes 0 to 1 and adds "A", the second takes 2 to 3 and adds "B",
    // then start is 4, past the size of 3, and the loop ends. Empty pieces, as in "A;;B" or after
    // a trailing semicolon, are dropped.
    while (start <= text.size()) {
      const size_t end = std::min(text.find(';', start), text.size());
      if (end > start) out.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
  };
  if (v->is_string()) {
    add(v->get_ref<const std::string&>());
  } else if (v->is_array() && std::all_of(v->begin(), v->end(), [](const Json& g) { return g.is_string(); })) {
    for (const Json& g : *v) add(g.get_ref<const std::string&>());
  } else {
    problems.Add(f.At("groups"), f.where(), "groups", "must be a list of scheme names", false);
  }
}

// A path that does not resolve is not fatal, and the binding stays in the map's list with its path
// text.
void ResolvePath(InputBinding& b, Fields& f, Problems& problems) {
  std::string error;
  if (!ResolveControlPath(b.path, b.controls, error))
    problems.Add(f.At("path"), f.where(), "path", error + "; the binding binds to nothing", false);
}

// Flattens the JSON into one list: a composite becomes its head followed directly by its parts,
// the order InputActionMapDef promises. Problems here are never fatal; a binding with faulty
// fields is still added, and only an entry that is not an object is skipped.
void ParseBindings(const Json& list, const std::string& pointer, const std::string& mapWhere,
                   InputActionMapDef& map, Problems& problems) {
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = pointer + "/" + std::to_string(i);
    const Json& v = list[i];
    std::string where = mapWhere + ", binding " + std::to_string(i + 1);
    if (!v.is_object()) {
      problems.Add(at, where, "", "a binding must be an object", false);
      continue;
    }
    Fields f(v, at, where, problems);
    InputBinding b;
    // Kept because CheckIds runs after the JSON walk and reports duplicate binding ids by this
    // line.
    b.line = problems.Line(at);
    f.String("id", b.id, false, false);
    f.String("name", b.name, false, false);
    if (f.String("action", b.action, true, false)) {
      for (size_t a = 0; a < map.actions.size(); ++a)
        if (map.actions[a].name == b.action) b.actionIndex = static_cast<int>(a);
      // The index stays -1 for an unknown action, and InputActionMap passes over such bindings
      // when it hands them to its actions. The parts of a composite inherit the -1 from their
      // head.
      if (b.actionIndex < 0)
        problems.Add(f.At("action"), where, "action", "no action named \"" + b.action + "\" in this map", false);
    }
    std::string composite;
    if (f.String("composite", composite, false, false)) {
      b.isComposite = true;
      b.path = composite;
      if (composite != "2DVector")
        problems.Add(f.At("composite"), where, "composite", "unknown composite '" + composite + "' (2DVector)", false);
      std::string mode;
      if (f.String("mode", mode, false, false)) {
        if (mode == "DigitalNormalized") b.mode = InputBinding::Mode::DigitalNormalized;
        else if (mode == "Digital") b.mode = InputBinding::Mode::Digital;
        else if (mode == "Analog") b.mode = InputBinding::Mode::Analog;
        else problems.Add(f.At("mode"), where, "mode", "unknown mode '" + mode + "' (DigitalNormalized, Digital, Analog)", false);
      }
      ParseGroups(f, b.groups, problems);
      const Json* parts = f.Array("parts", true, false);
      f.ReportUnknown();
      // The head is moved into the list two lines below, so what the parts need from it is copied
      // first.
      const int headAction = b.actionIndex;
      const std::string headName = b.action;
      map.bindings.push_back(std::move(b));
      // Without a usable list of parts, the head stays in the map alone.
      if (!parts) continue;
      for (size_t p = 0; p < parts->size(); ++p) {
        const std::string partAt = f.At("parts") + "/" + std::to_string(p);
        const std::string partWhere = where + ", part " + std::to_string(p + 1);
        if (!(*parts)[p].is_object()) {
          problems.Add(partAt, partWhere, "", "a part must be an object", false);
          continue;
        }
        Fields pf((*parts)[p], partAt, partWhere, problems);
        InputBinding part;
        part.line = problems.Line(partAt);
        part.isPartOfComposite = true;
        // A part takes its action from the head and reads none of its own, so an "action" field
        // inside a part is reported as unknown.
        part.action = headName;
        part.actionIndex = headAction;
        pf.String("id", part.id, false, false);
        if (pf.String("part", part.name, true, false) && part.name != "up" && part.name != "down" &&
            part.name != "left" && part.name != "right")
          problems.Add(pf.At("part"), partWhere, "part", "unknown part '" + part.name + "' (up, down, left, right)", false);
        if (pf.String("path", part.path, true, false)) ResolvePath(part, pf, problems);
        ParseGroups(pf, part.groups, problems);
        pf.ReportUnknown();
        map.bindings.push_back(std::move(part));
      }
      continue;
    }
    if (f.String("path", b.path, true, false)) ResolvePath(b, f, problems);
    ParseGroups(f, b.groups, problems);
    f.ReportUnknown();
    map.bindings.push_back(std::move(b));
  }
}

// Only an entry that is not an object, or a map without a usable name, is left out of the
// definition. Both are fatal, as are faults in the map's action list, so the work after such a
// fault serves only to report more.
void ParseMap(const Json& v, const std::string& at, InputActionDefinition& def, Problems& problems) {
  const std::string where0 = "map " + std::to_string(def.maps.size() + 1);
  if (!v.is_object()) {
    problems.Add(at, where0, "", "a map must be an object", true);
    return;
  }
  Fields f(v, at, where0, problems);
  InputActionMapDef map;
  if (!f.String("name", map.name, true, true)) return;
  const std::string where = "map \"" + map.name + "\"";
  // The name is read first under a numbered label such as "map 1"; this second reader labels later
  // messages with the name itself. Its record of keys starts empty, so "name" is asked for again
  // to keep it from being reported as unknown.
  Fields mf(v, at, where, problems);
  mf.Get("name");
  for (const auto& other : def.maps)
    if (other.name == map.name) problems.Add(mf.At("name"), where, "name", "a second map of this name", true);
  mf.String("id", map.id, false, false);
  if (const Json* actions = mf.Array("actions", true, true)) {
    for (size_t i = 0; i < actions->size(); ++i) {
      const std::string aat = mf.At("actions") + "/" + std::to_string(i);
      const Json& a = (*actions)[i];
      if (!a.is_object()) {
        problems.Add(aat, where, "actions", "an action must be an object", true);
        continue;
      }
      InputActionDef action;
      Fields af0(a, aat, where + ", action " + std::to_string(i + 1), problems);
      if (!af0.String("name", action.name, true, true)) continue;
      // The same change of reader as for the map: the first uses the action's number, this one its
      // name.
      Fields af(a, aat, where + ", action \"" + action.name + "\"", problems);
      af.Get("name");
      for (const auto& other : map.actions)
        if (other.name == action.name) problems.Add(af.At("name"), af.where(), "name", "a second action of this name", true);
      af.String("id", action.id, false, false);
      std::string kind;
      if (af.String("kind", kind, true, true) && !ParseKind(kind, action.type))
        problems.Add(af.At("kind"), af.where(), "kind", "unknown kind '" + kind + "' (Value, Button, PassThrough)", true);
      std::string control;
      // Leaving "control" out is fine and keeps the Button default, but a value that is given and
      // wrong is fatal.
      if (af.String("control", control, false, true) && !ParseControlType(control, action.expectedControl))
        problems.Add(af.At("control"), af.where(), "control",
                     "unknown control type '" + control + "' (Button, Axis, Vector2, Vector3, Quaternion)", true);
      // The default depends on the kind, so it is set after the kind is parsed and before the
      // field is read. A Value action starts at true and a Button at false, and an explicit
      // "initialStateCheck" overrides either.
      action.initialStateCheck = action.type == InputActionType::Value;
      af.Bool("initialStateCheck", action.initialStateCheck);
      ParseInteractions(af, action.interactions, problems);
      af.ReportUnknown();
      map.actions.push_back(std::move(action));
    }
  }
  if (const Json* bindings = mf.Array("bindings", false, false)) ParseBindings(*bindings, mf.At("bindings"), where, map, problems);
  mf.ReportUnknown();
  def.maps.push_back(std::move(map));
}

// Nothing about a scheme is fatal: one without a usable name is dropped, and other faults are
// reported while the scheme is kept.
void ParseScheme(const Json& v, const std::string& at, InputActionDefinition& def, Problems& problems) {
  const std::string where0 = "control scheme " + std::to_string(def.controlSchemes.size() + 1);
  if (!v.is_object()) {
    problems.Add(at, where0, "", "a control scheme must be an object", false);
    return;
  }
  InputControlScheme scheme;
  Fields f0(v, at, where0, problems);
  if (!f0.String("name", scheme.name, true, false)) return;
  Fields f(v, at, "control scheme \"" + scheme.name + "\"", problems);
  f.Get("name");
  for (const auto& other : def.controlSchemes)
    if (other.name == scheme.name) problems.Add(f.At("name"), f.where(), "name", "a second scheme of this name", false);
  // Without a "bindingGroup" text, the scheme selects the bindings whose group is its own name.
  if (!f.String("bindingGroup", scheme.bindingGroup, false, false)) scheme.bindingGroup = scheme.name;
  if (const Json* devices = f.Array("devices", false, false)) {
    for (size_t i = 0; i < devices->size(); ++i) {
      const std::string dat = f.At("devices") + "/" + std::to_string(i);
      if (!(*devices)[i].is_object()) {
        problems.Add(dat, f.where(), "devices", "a device requirement must be an object", false);
        continue;
      }
      Fields df((*devices)[i], dat, f.where(), problems);
      InputDeviceRequirement r;
      if (df.String("device", r.devicePath, true, false)) {
        // The parsed kind serves only to check the text; the requirement stores the path, and is
        // added even when the device is unknown.
        InputDeviceKind kind;
        if (!ParseDeviceKind(r.devicePath, kind))
          problems.Add(df.At("device"), f.where(), "device", "unknown device '" + r.devicePath + "'", false);
      }
      df.Bool("optional", r.isOptional);
      df.Bool("or", r.isOR);
      df.ReportUnknown();
      scheme.deviceRequirements.push_back(std::move(r));
    }
  }
  f.ReportUnknown();
  def.controlSchemes.push_back(std::move(scheme));
}

// Maps, actions and bindings share one set, so a map and an action with the same id clash too. The
// messages go straight to the list without touching the fatal flag, so a repeated id does not
// reject the definition. Empty ids are ignored.
void CheckIds(const InputActionDefinition& def, const std::string& file, std::vector<std::string>& errors) {
  std::set<std::string> ids;
  auto check = [&](const std::string& id, const std::string& what, int line) {
    if (id.empty()) return;
    if (!ids.insert(id).second)
      errors.push_back(file + ":" + std::to_string(line) + ": " + what + ": the id \"" + id + "\" is used twice");
  };
  for (const auto& m : def.maps) {
    check(m.id, "map \"" + m.name + "\"", 1);
    for (const auto& a : m.actions) check(a.id, "action \"" + m.name + "/" + a.name + "\"", 1);
    for (const auto& b : m.bindings) check(b.id, "a binding of \"" + m.name + "/" + b.action + "\"", b.line);
  }
}

}  // namespace

// Compares whole names, case included; a binding without groups is in none.
bool InputBinding::InGroup(std::string_view group) const {
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

std::shared_ptr<const InputActionDefinition> ParseInputActionDefinition(std::string_view json,
                                                                        const std::string& fileName,
                                                                        std::vector<std::string>& errors) {
  int line = 0;
  std::string message;
  // Text with a syntax error ends here, with its line in the message, before any field is looked
  // at.
  if (JsonLines::SyntaxError(json, line, message)) {
    errors.push_back(fileName + ":" + std::to_string(line) + ": not valid JSON: " + message);
    return nullptr;
  }
  Json doc;
  if (std::string error; !ParseJson(json, doc, error)) {
    errors.push_back(fileName + ":" + std::to_string(line > 0 ? line : 1) + ": not valid JSON: " + error);
    return nullptr;
  }
  Problems problems(json, fileName, errors);
  if (!doc.is_object()) {
    problems.Add("", "", "", "an input definition must be a JSON object", true);
    return nullptr;
  }
  auto def = std::make_shared<InputActionDefinition>();
  def->fileName = fileName;
  // The empty pointer stands for the document root, so At("maps") gives "/maps", the same form as
  // the pointers built by hand below.
  Fields f(doc, "", "", problems);
  f.String("name", def->name, false, false);
  if (const Json* maps = f.Array("maps", true, true))
    for (size_t i = 0; i < maps->size(); ++i) ParseMap((*maps)[i], "/maps/" + std::to_string(i), *def, problems);
  if (const Json* schemes = f.Array("controlSchemes", false, false))
    for (size_t i = 0; i < schemes->size(); ++i)
      ParseScheme((*schemes)[i], "/controlSchemes/" + std::to_string(i), *def, problems);
  f.ReportUnknown();
  CheckIds(*def, fileName, errors);
  // Tested last, so that the id check and the unknown fields are reported for a rejected
  // definition too. A non-null result can still come with messages in `errors`.
  if (problems.fatal()) return nullptr;
  return def;
}

}  // namespace kb
