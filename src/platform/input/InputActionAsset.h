#pragma once
// A live copy of an input definition: its maps and actions with their own state. Any
// number of copies of one definition can live at once; each is enabled, disabled and
// subscribed to on its own. The input service updates every live copy at the start of
// each frame and delivers the notifications there.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputActionMap.h"

namespace kb {

class InputSystem;

class InputActionAsset : public std::enable_shared_from_this<InputActionAsset> {
  struct Key {};

 public:
  /// Makes a live copy of `definition` that `input` updates. Nothing is enabled.
  static std::shared_ptr<InputActionAsset> Create(InputSystem& input,
                                                  std::shared_ptr<const InputActionDefinition> definition);
  /// Use Create (the key keeps construction to it).
  InputActionAsset(Key, InputSystem& input, std::shared_ptr<const InputActionDefinition> definition);
  ~InputActionAsset();
  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;

  /// The definition's name ("PlayerInput").
  const std::string& name() const { return definition_->name; }
  /// Where the definition came from ("PlayerInput.json"), for messages.
  const std::string& FileName() const { return definition_->fileName; }
  /// The shared definition and this copy's maps.
  const InputActionDefinition& definition() const { return *definition_; }
  const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }

  /// The map with this name or id, or nullptr; `reportIfNotFound` logs the miss.
  InputActionMap* FindActionMap(std::string_view nameOrId, bool reportIfNotFound = false) const;
  /// The action "Map/Action", or the first action called "Action" in any map, or the one
  /// with this id; nullptr if none. `reportIfNotFound` logs the miss as an error.
  InputAction* FindAction(std::string_view nameOrId, bool reportIfNotFound = false) const;
  /// Index (in the flattened list of Bindings()) of the first binding matching `mask`,
  /// and its action in `action`; -1 (action nullptr) when none matches.
  int FindBinding(const InputBinding& mask, InputAction*& action) const;
  /// True when the action belongs to this copy.
  bool Contains(const InputAction& action) const;
  /// Every action of every map, in order.
  std::vector<InputAction*> Actions() const;
  /// Every binding of every map, in order.
  std::vector<const InputBinding*> Bindings() const;

  /// The definition's control schemes.
  const std::vector<InputControlScheme>& controlSchemes() const { return definition_->controlSchemes; }
  /// Index of the scheme with this name in controlSchemes(), or -1.
  int FindControlSchemeIndex(std::string_view name) const;

  /// Only bindings matching the mask take part (usually a scheme's group); nullopt: all.
  const std::optional<InputBinding>& bindingMask() const { return filter_.bindingMask; }
  /// Changing it ends what is in progress (canceled) and restarts the enabled maps.
  void SetBindingMask(std::optional<InputBinding> mask);
  /// Only controls of these device families take part; nullopt: every device.
  const std::optional<std::vector<InputDeviceKind>>& devices() const { return filter_.devices; }
  /// Changing it ends what is in progress (canceled) and restarts the enabled maps.
  void SetDevices(std::optional<std::vector<InputDeviceKind>> devices);

  /// Enables or disables every map.
  void Enable();
  void Disable();
  /// True when every map is enabled.
  bool enabled() const;

  /// Destroys the live state: every map is disabled without notifications, every
  /// listener is dropped and the service stops updating it. Maps and actions stay
  /// readable (disabled, at rest) until the asset itself goes; enabling them again is
  /// refused with a logged error.
  void Dispose();
  /// True once Dispose has run.
  bool disposed() const { return disposed_; }

  /// The device state the actions read (an empty one once the service is gone).
  const InputDevices& deviceState() const;

 private:
  friend class InputSystem;
  void Update(const InputDevices& devices, double time, std::uint64_t frame);
  void Reenable();

  InputSystem* input_;
  std::shared_ptr<const InputActionDefinition> definition_;
  InputBindingFilter filter_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  bool disposed_ = false;
};

}  // namespace kb
