/*
 * Reads the JSON form of a hook into a list of calls and runs that list. Loading takes two steps:
 * the codec checks each entry's operation and argument against the type registry and stores the
 * call, then a deferred step resolves the entity path and fills in the target. Calls to a data
 * asset need no second step, since the asset is loaded at once. A stored call keeps its entity but
 * not the component, which is looked up by class name on each run.
 */
#include "platform/core/EventHook.h"

#include "platform/core/ContentJson.h"
#include "platform/core/DataAsset.h"

namespace kb {

void EventHook::Invoke() const {
  // Copy: a call may change this hook (a listener that reconfigures itself).
  const std::vector<EventCall> snapshot = calls;
  for (const EventCall& call : snapshot) {
    if (call.asset) {
      CallOp(*call.asset, call.op, call.arg);
      continue;
    }
    // An entity path that did not resolve leaves the target empty, so such a call is passed over
    // here and the later ones still run.
    Entity* e = call.target.Get();
    if (!e) continue;
    Component* c = e->GetComponentByTypeName(call.component);
    if (!c) continue;
    CallOp(*c, call.op, call.arg);
  }
}

// On failure `out` keeps its old value. An explicit null gives the same empty argument that
// CheckOpArg expects for an operation without one.
bool ParseOpArg(const nlohmann::json& v, OpArg& out) {
  if (v.is_null()) out = std::monostate{};
  else if (v.is_boolean()) out = v.get<bool>();
  else if (v.is_number_integer() || v.is_number_unsigned()) {
    int i = 0;
    std::string why;
    if (!JsonRead::Int(v, i, why)) return false;
    out = i;
  } else if (v.is_number()) {
    float f = 0.0f;
    std::string why;
    if (!JsonRead::Float(v, f, why)) return false;
    out = f;
  }
  else if (v.is_string()) out = v.get<std::string>();
  else return false;
  return true;
}

std::string CheckOpArg(const OpInfo& op, const OpArg& arg) {
  const bool none = std::holds_alternative<std::monostate>(arg);
  switch (op.arg) {
    case ArgKind::None:
      return none ? "" : "the operation " + op.name + " takes no argument";
    case ArgKind::Bool:
      return std::holds_alternative<bool>(arg) ? "" : "the operation " + op.name + " takes true or false";
    case ArgKind::Int:
      return std::holds_alternative<int>(arg) ? "" : "the operation " + op.name + " takes a whole number";
    case ArgKind::Float:
      // ParseOpArg stores a number written without a fraction as an int, so an int must pass for a
      // float operation as well.
      return std::holds_alternative<int>(arg) || std::holds_alternative<float>(arg)
                 ? ""
                 : "the operation " + op.name + " takes a number";
    case ArgKind::String:
      return std::holds_alternative<std::string>(arg) ? "" : "the operation " + op.name + " takes a text";
  }
  return "";
}

bool FieldCodec<EventHook>::Load(EventHook& out, const nlohmann::json& v, LoadContext& ctx) {
  // Cleared first, so null means an empty hook and a second read replaces the earlier calls
  // instead of adding to them.
  out.calls.clear();
  if (v.is_null()) return true;
  if (!v.is_array()) {
    ctx.Error("expected a list of calls {\"entity\", \"component\", \"op\", \"arg\"}");
    return false;
  }
  bool ok = true;
  // Kept so that each entry can report under its own name, such as onEnter[1], and the caller gets
  // its field name back at the end.
  const std::string field = ctx.field;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto& c = v[i];
    ctx.field = field + "[" + std::to_string(i) + "]";
    auto text = [&c](const char* key) { return c.is_object() && c.contains(key) && c[key].is_string(); };
    const bool toAsset = c.is_object() && c.contains("asset");
    // The mere presence of "asset" selects the asset form. That form refuses "entity" and treats
    // "component" as an optional type check. An entry that is not an object fails the second form,
    // so the lookups below only see objects.
    if (toAsset ? !text("asset") || !text("op") || c.contains("entity") || (c.contains("component") && !text("component"))
                : !text("entity") || !text("component") || !text("op")) {
      ctx.Error("a call needs \"entity\", \"component\" and \"op\", or \"asset\" and \"op\"");
      ok = false;
      continue;
    }
    EventCall call;
    call.op = c["op"].get<std::string>();
    if (auto a = c.find("arg"); a != c.end() && !ParseOpArg(*a, call.arg)) {
      ctx.Error("the argument must be true/false, a (32-bit, finite) number or a text, found " + DescribeJson(*a));
      ok = false;
      continue;
    }
    if (toAsset) {
      const std::string path = c["asset"].get<std::string>();
      std::string error;
      call.asset = ctx.LoadDataAsset(path, error);
      if (!call.asset) {
        ctx.Error("cannot load the data asset " + path + ": " + error);
        ok = false;
        continue;
      }
      // typeid of the object itself yields its concrete class rather than DataAsset, so operations
      // are looked up on the derived type.
      const TypeInfo* type = TypeRegistry::Get().Find(std::type_index(typeid(*call.asset)));
      const std::string typeName = type ? type->name : "(unregistered)";
      // IsA also lets the entry name a base class of the asset's type.
      if (c.contains("component") && !(type && type->IsA(c["component"].get<std::string>()))) {
        ctx.Error("the data asset " + path + " is a " + typeName + ", not a " + c["component"].get<std::string>());
        ok = false;
        continue;
      }
      // An unregistered type has no operations either, so it ends in the same error.
      const OpInfo* op = type ? type->FindOp(call.op) : nullptr;
      if (!op) {
        ctx.Error("the data asset " + path + " (" + typeName + ") has no operation '" + call.op + "'");
        ok = false;
        continue;
      }
      if (std::string problem = CheckOpArg(*op, call.arg); !problem.empty()) {
        ctx.Error(problem);
        ok = false;
        continue;
      }
      call.component = typeName;
      out.calls.push_back(std::move(call));
      continue;
    }
    call.component = c["component"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().Find(call.component);
    const OpInfo* op = type ? type->FindOp(call.op) : nullptr;
    if (!type) {
      ctx.Error("unknown component class '" + call.component + "'");
      ok = false;
      continue;
    }
    if (!op) {
      ctx.Error("the class " + call.component + " has no operation '" + call.op + "'");
      ok = false;
      continue;
    }
    if (std::string problem = CheckOpArg(*op, call.arg); !problem.empty()) {
      ctx.Error(problem);
      ok = false;
      continue;
    }
    out.calls.push_back(call);
    // Counts the calls kept, not the JSON entries: when entry 0 is refused, entry 1 gets index 0.
    // An index survives the vector growing with later entries, where a pointer to the call would
    // not.
    const size_t index = out.calls.size() - 1;
    const std::string path = c["entity"].get<std::string>();
    EventHook* hook = &out;
    ctx.Defer([hook, index, path](LoadContext& lc) {
      Entity* e = lc.ResolvePath(path);
      if (!e) {
        lc.Error("no entity '" + path + "' in the scene");
        return;
      }
      // Only checks that the component is there; the pointer is not kept, because Invoke searches
      // again.
      if (!e->GetComponentByTypeName(hook->calls[index].component)) {
        lc.Error("entity '" + path + "' has no component " + hook->calls[index].component);
        return;
      }
      hook->calls[index].target = e;
    });
  }
  ctx.field = field;
  // False if some entry was refused, yet the valid entries stay in the list.
  return ok;
}

}  // namespace kb
