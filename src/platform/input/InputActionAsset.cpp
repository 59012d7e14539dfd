/*
 * Builds the live maps of one input definition and runs them as a unit: lookup, enabling,
 * filtering, updating and disposal. The maps are made from entries of definition_ and from the one
 * filter_, so changing the mask or device list takes a restart of the enabled maps through
 * Reenable. Update passes device state to the enabled maps in order, and listeners called from
 * there may dispose of the asset midway.
 */
#include "platform/input/InputActionAsset.h"

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace kb {

std::shared_ptr<InputActionAsset> InputActionAsset::Create(InputSystem& input,
                                                           std::shared_ptr<const InputActionDefinition> definition) {
  // Registration is a separate step because the shared_ptr it hands over does not exist until
  // construction is done.
  auto asset = std::make_shared<InputActionAsset>(Key{}, input, std::move(definition));
  input.Register(asset);
  return asset;
}

InputActionAsset::InputActionAsset(Key, InputSystem& input, std::shared_ptr<const InputActionDefinition> definition)
    : input_(&input), definition_(std::move(definition)) {
  for (const InputActionMapDef& m : definition_->maps)
    maps_.push_back(std::make_unique<InputActionMap>(*this, m, filter_));
}

InputActionAsset::~InputActionAsset() { Dispose(); }

const InputDevices& InputActionAsset::deviceState() const {
  // Stands in when there is no input system, so callers always get a valid reference.
  static const InputDevices kNothing;
  return input_ ? input_->devices() : kNothing;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool reportIfNotFound) const {
  std::string_view key = nameOrId;
  // Braces are dropped for the id comparison only: "{abc}" finds id "abc", while a name must match
  // exactly as given.
  if (key.size() > 2 && key.front() == '{' && key.back() == '}') key = key.substr(1, key.size() - 2);
  for (const auto& m : maps_)
    if (m->name() == nameOrId || (!m->id().empty() && m->id() == key)) return m.get();
  if (reportIfNotFound) Log::Error(FileName() + ": cannot find the action map \"" + std::string(nameOrId) + "\"");
  return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool reportIfNotFound) const {
  // Splits at the first slash: "Player/Jump" looks for "Jump" in map "Player". Without a slash,
  // the first map holding the action wins.
  const size_t slash = nameOrId.find('/');
  if (slash != std::string_view::npos) {
    if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash)))
      if (InputAction* a = map->FindAction(nameOrId.substr(slash + 1))) return a;
  } else {
    for (const auto& m : maps_)
      if (InputAction* a = m->FindAction(nameOrId)) return a;
  }
  if (reportIfNotFound) Log::Error(FileName() + ": cannot find the action \"" + std::string(nameOrId) + "\"");
  return nullptr;
}

// The index runs across all maps: if the first map has 5 bindings, the third binding of the second
// map is 7. A match with a negative actionIndex returns its index but leaves action null.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
  action = nullptr;
  int index = 0;
  for (const auto& m : maps_) {
    for (const InputBinding& b : m->bindings()) {
      if (BindingMatches(mask, b)) {
        if (b.actionIndex >= 0) action = m->actions()[static_cast<size_t>(b.actionIndex)].get();
        return index;
      }
      ++index;
    }
  }
  return -1;
}

bool InputActionAsset::Contains(const InputAction& action) const { return &action.actionMap().asset() == this; }

std::vector<InputAction*> InputActionAsset::Actions() const {
  std::vector<InputAction*> all;
  for (const auto& m : maps_)
    for (const auto& a : m->actions()) all.push_back(a.get());
  return all;
}

// Same order as FindBinding counts in, so its index can be used on this list.
std::vector<const InputBinding*> InputActionAsset::Bindings() const {
  std::vector<const InputBinding*> all;
  for (const auto& m : maps_)
    for (const InputBinding& b : m->bindings()) all.push_back(&b);
  return all;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
  const auto& schemes = definition_->controlSchemes;
  for (size_t i = 0; i < schemes.size(); ++i)
    if (schemes[i].name == name) return static_cast<int>(i);
  return -1;
}

void InputActionAsset::Reenable() {
  // Bindings that take part changed: what was in progress ends, and the new set starts
  // from the devices as they are now.
  for (const auto& m : maps_) {
    // Maps that are off stay off.
    if (!m->enabled()) continue;
    m->Disable();
    m->Enable();
  }
}

void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
  filter_.bindingMask = std::move(mask);
  Reenable();
}

void InputActionAsset::SetDevices(std::optional<std::vector<InputDeviceKind>> devices) {
  // Must be set before Reenable, so the restarted maps take their first readings with the new
  // list.
  filter_.devices = std::move(devices);
  Reenable();
}

void InputActionAsset::Enable() {
  for (const auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  for (const auto& m : maps_) m->Disable();
}

bool InputActionAsset::enabled() const {
  // Without this an asset with no maps would count as enabled.
  if (maps_.empty()) return false;
  for (const auto& m : maps_)
    if (!m->enabled()) return false;
  return true;
}

void InputActionAsset::Dispose() {
  if (disposed_) return;
  // Set first, so a nested call returns at once and a running Update stops before its next map.
  disposed_ = true;
  for (const auto& m : maps_) {
    for (const auto& a : m->actions()) {
      // Listeners go before the map is disabled, so the canceled notifications of actions in
      // progress reach nobody.
      a->started.Clear();
      a->performed.Clear();
      a->canceled.Clear();
    }
    m->Disable();
  }
}

void InputActionAsset::Update(const InputDevices& devices, double time, std::uint64_t frame) {
  for (const auto& m : maps_) {
    if (disposed_) return;
    if (m->enabled()) m->Update(devices, time, frame);
  }
}

}  // namespace kb
