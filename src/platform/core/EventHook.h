#pragma once
// An event hook: a list of calls configured in scene data and invoked by code (a
// trigger entered, a dialogue finished, a button clicked). Each call names an entity
// path, a component class and an operation, or a shared data asset and one of its
// operations, with an optional argument:
//   "onEnter": [ {"entity": "Gate", "component": "Gate", "op": "Open"},
//                {"entity": "Player", "component": "PlayerHealth", "op": "Heal", "arg": 10},
//                {"asset": "data/PlayerInventory.json", "op": "AddUnconfirmedCoins", "arg": 5} ]
// Every name is checked when the scene loads (and by --check).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/OpArg.h"
#include "platform/core/Reflection.h"

namespace kb {

class DataAsset;

struct EventCall {
  Ref<Entity> target;
  /// Set instead of `target` for a call to a shared data asset.
  std::shared_ptr<DataAsset> asset;
  std::string component;
  std::string op;
  OpArg arg;
};

class EventHook {
 public:
  std::vector<EventCall> calls;

  /// Calls every operation in order. A call whose entity or component is gone is skipped.
  void Invoke() const;
  bool Empty() const { return calls.empty(); }
  void Add(EventCall call) { calls.push_back(std::move(call)); }
};

template <>
struct FieldCodec<EventHook> {
  static bool Load(EventHook& out, const nlohmann::json& v, LoadContext& ctx);
};

/// Reads an operation argument from JSON ("arg"): a bool, number or text.
bool ParseOpArg(const nlohmann::json& v, OpArg& out);
/// Checks that `arg` suits the operation's declared argument; returns "" or a problem.
std::string CheckOpArg(const OpInfo& op, const OpArg& arg);

}  // namespace kb
