#include "platform/input/InputActionMap.h"

#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"

namespace kb {

InputActionMap::InputActionMap(InputActionAsset& asset, const InputActionMapDef& def, const InputBindingFilter& filter)
    : asset_(asset), def_(def) {
  for (const InputActionDef& a : def.actions) actions_.push_back(std::make_unique<InputAction>(*this, a, filter));
  for (size_t i = 0; i < def.bindings.size(); ++i) {
    const InputBinding& b = def.bindings[i];
    if (b.actionIndex < 0 || b.actionIndex >= static_cast<int>(actions_.size())) continue;
    InputAction& action = *actions_[static_cast<size_t>(b.actionIndex)];
    if (b.isPartOfComposite) action.AddPart(static_cast<int>(i));
    else action.AddBinding(static_cast<int>(i));
  }
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool reportIfNotFound) const {
  std::string_view key = nameOrId;
  if (key.size() > 2 && key.front() == '{' && key.back() == '}') key = key.substr(1, key.size() - 2);
  for (const auto& a : actions_)
    if (a->name() == nameOrId || (!a->id().empty() && a->id() == key)) return a.get();
  if (reportIfNotFound)
    Log::Error(asset_.FileName() + ": cannot find action \"" + std::string(nameOrId) + "\" in the map \"" + name() + "\"");
  return nullptr;
}

void InputActionMap::Enable() {
  if (enabled_) return;
  if (asset_.disposed()) {
    Log::Error(asset_.FileName() + ": the map \"" + name() + "\" cannot be enabled: its input set was disposed of");
    return;
  }
  enabled_ = true;
  const InputDevices& devices = asset_.deviceState();
  for (const auto& a : actions_) a->Enable(devices);
}

void InputActionMap::Disable() {
  if (!enabled_) return;
  enabled_ = false;
  for (const auto& a : actions_) {
    a->Disable();
    if (enabled_) break;  // a listener enabled the map again
  }
}

// A hold cancels what is in progress and then hears nothing; its end starts the actions
// over from the devices as they are, so a button pressed or held during the hold does
// not act when it ends (only a new press does).
void InputActionMap::SetHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  if (!enabled_) return;
  if (held) {
    for (const auto& a : actions_) {
      a->Disable();
      if (!enabled_ || !held_) return;  // a listener changed the map
    }
  } else {
    const InputDevices& devices = asset_.deviceState();
    for (const auto& a : actions_) a->Arm(devices);
  }
}

void InputActionMap::Update(const InputDevices& devices, double time, std::uint64_t frame) {
  if (held_) return;
  for (const auto& a : actions_) {
    if (!enabled_ || asset_.disposed()) return;
    a->Update(devices, time, frame);
  }
}

}  // namespace kb
