#pragma once
// A live action map: a named group of actions enabled and disabled together.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"

namespace kb {

class InputActionAsset;

/// Made by its asset; `def` and `filter` must outlive it.
class InputActionMap {
 public:
  InputActionMap(InputActionAsset& asset, const InputActionMapDef& def, const InputBindingFilter& filter);
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  /// As the definition gives them.
  const std::string& name() const { return def_.name; }
  const std::string& id() const { return def_.id; }
  /// The live copy it belongs to.
  InputActionAsset& asset() const { return asset_; }
  const InputActionMapDef& definition() const { return def_; }
  /// The map's binding list: a composite head is followed by its parts.
  const std::vector<InputBinding>& bindings() const { return def_.bindings; }
  /// Its actions in definition order.
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

  /// The action with this name or id, or nullptr. With `reportIfNotFound` a missing
  /// action is logged as an error naming the map and the action.
  InputAction* FindAction(std::string_view nameOrId, bool reportIfNotFound = false) const;

  /// Starts reading the devices. Actions with the initial state check report a control
  /// held now at the next input update; the others wait for the next change. No effect
  /// on a disposed asset (logged) or an enabled map.
  void Enable();
  /// Stops reading: every action in progress is canceled at once (its listeners hear
  /// it before Disable returns); nothing more is reported until enabled again.
  void Disable();
  /// True between Enable and Disable.
  bool enabled() const { return enabled_; }
  /// True while the input service holds maps of this name (see InputSystem::HoldActionMaps).
  bool held() const { return held_; }

 private:
  friend class InputActionAsset;
  friend class InputSystem;
  void Update(const InputDevices& devices, double time, std::uint64_t frame);
  void SetHeld(bool held);

  InputActionAsset& asset_;
  const InputActionMapDef& def_;
  std::vector<std::unique_ptr<InputAction>> actions_;
  bool enabled_ = false;
  bool held_ = false;
};

}  // namespace kb
