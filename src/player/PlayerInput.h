#pragma once
// The player's input definition "PlayerInput" and its wrapper. The definition (maps
// "Player" and "UI", their actions and bindings, six control schemes) is embedded in the
// program; each wrapper is its own live copy of it, so the movement, attack and throw
// components enable, disable and subscribe to their maps independently.
//
// Construction fails, rather than throwing, when the definition lacks a map or action
// the wrapper looks up: Create returns nullptr after logging which one is missing, and
// the component then simply has no input.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/InputActionAsset.h"

namespace kb {

class Engine;
class InputSystem;

/// Receives every notification of the "Player" map's actions (started, performed and
/// canceled alike; the context says which).
class IPlayerActions {
 public:
  virtual ~IPlayerActions() = default;
  virtual void OnMove(const InputAction::CallbackContext& context) = 0;
  virtual void OnAttack(const InputAction::CallbackContext& context) = 0;
  virtual void OnJump(const InputAction::CallbackContext& context) = 0;
  virtual void OnThrowShuriken(const InputAction::CallbackContext& context) = 0;
};

/// Receives every notification of the "UI" map's actions.
class IUIActions {
 public:
  virtual ~IUIActions() = default;
  virtual void OnNavigate(const InputAction::CallbackContext& context) = 0;
  virtual void OnSubmit(const InputAction::CallbackContext& context) = 0;
  virtual void OnCancel(const InputAction::CallbackContext& context) = 0;
  virtual void OnPoint(const InputAction::CallbackContext& context) = 0;
  virtual void OnClick(const InputAction::CallbackContext& context) = 0;
  virtual void OnScrollWheel(const InputAction::CallbackContext& context) = 0;
  virtual void OnMiddleClick(const InputAction::CallbackContext& context) = 0;
  virtual void OnRightClick(const InputAction::CallbackContext& context) = 0;
  virtual void OnTrackedDevicePosition(const InputAction::CallbackContext& context) = 0;
  virtual void OnTrackedDeviceOrientation(const InputAction::CallbackContext& context) = 0;
};

/// The wrapper: one live copy of "PlayerInput" with its maps and actions looked up once.
class PlayerInput {
  struct Key {};

 public:
  /// The embedded definition's text and the name messages give it.
  static std::string_view DefinitionText();
  static constexpr const char* kDefinitionName = "PlayerInput.json";

  /// A new live copy of the embedded definition; nothing is enabled. nullptr (logged)
  /// when the engine has no input service.
  static std::unique_ptr<PlayerInput> Create(Engine& engine);
  static std::unique_ptr<PlayerInput> Create(InputSystem& input);
  /// The same from another definition text (mods, tests). nullptr, with an error naming
  /// the file and the missing map or action, when it lacks one the wrapper needs.
  static std::unique_ptr<PlayerInput> CreateFromText(InputSystem& input, std::string_view json,
                                                     const std::string& fileName);

  /// Use Create (the key keeps construction to it).
  PlayerInput(Key, std::shared_ptr<InputActionAsset> asset);
  /// Disposes of the live set.
  ~PlayerInput();
  PlayerInput(const PlayerInput&) = delete;
  PlayerInput& operator=(const PlayerInput&) = delete;

  /// Destroys the live action set: maps disabled without notifications, every receiver
  /// and listener dropped. Actions stay readable (at rest); enabling is refused.
  void Dispose();

  /// The live action set.
  InputActionAsset& asset() const { return *asset_; }
  /// The binding mask, device list, schemes, bindings and lookups of the live set.
  const std::optional<InputBinding>& bindingMask() const { return asset_->bindingMask(); }
  void SetBindingMask(std::optional<InputBinding> mask) { asset_->SetBindingMask(std::move(mask)); }
  const std::optional<std::vector<InputDeviceKind>>& devices() const { return asset_->devices(); }
  void SetDevices(std::optional<std::vector<InputDeviceKind>> devices) { asset_->SetDevices(std::move(devices)); }
  const std::vector<InputControlScheme>& controlSchemes() const { return asset_->controlSchemes(); }
  bool Contains(const InputAction& action) const { return asset_->Contains(action); }
  /// Every action of both maps, in order.
  std::vector<InputAction*> Actions() const { return asset_->Actions(); }
  /// Enables or disables both maps.
  void Enable() { asset_->Enable(); }
  void Disable() { asset_->Disable(); }
  std::vector<const InputBinding*> bindings() const { return asset_->Bindings(); }
  /// "Map/Action", "Action" or an id; with `throwIfNotFound` a miss is logged as an
  /// error (the game uses no exceptions) and nullptr is returned all the same.
  InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const {
    return asset_->FindAction(nameOrId, throwIfNotFound);
  }
  int FindBinding(const InputBinding& mask, InputAction*& action) const { return asset_->FindBinding(mask, action); }

  /// The "Player" map and its actions; a light handle back to this wrapper.
  class PlayerActions {
   public:
    explicit PlayerActions(PlayerInput& wrapper) : wrapper_(&wrapper) {}
    /// The four actions of the map.
    InputAction& Move() const { return *wrapper_->playerMove_; }
    InputAction& Attack() const { return *wrapper_->playerAttack_; }
    InputAction& Jump() const { return *wrapper_->playerJump_; }
    InputAction& ThrowShuriken() const { return *wrapper_->playerThrowShuriken_; }
    /// The map itself; Enable and Disable act on this map alone.
    InputActionMap& Get() const { return *wrapper_->player_; }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().enabled(); }
    /// Subscribes the receiver's methods to started, performed and canceled of every
    /// action; a null receiver or one already added is ignored. Remove a receiver before
    /// it is destroyed.
    void AddCallbacks(IPlayerActions* receiver) const;
    /// Unsubscribes the receiver and drops it from the list.
    void RemoveCallbacks(IPlayerActions* receiver) const;
    /// Removes every receiver, then adds this one.
    void SetCallbacks(IPlayerActions* receiver) const;

   private:
    PlayerInput* wrapper_;
  };
  /// The "Player" map.
  PlayerActions Player() { return PlayerActions(*this); }

  /// The "UI" map and its actions.
  class UIActions {
   public:
    explicit UIActions(PlayerInput& wrapper) : wrapper_(&wrapper) {}
    /// The ten actions of the map.
    InputAction& Navigate() const { return *wrapper_->ui_[0]; }
    InputAction& Submit() const { return *wrapper_->ui_[1]; }
    InputAction& Cancel() const { return *wrapper_->ui_[2]; }
    InputAction& Point() const { return *wrapper_->ui_[3]; }
    InputAction& Click() const { return *wrapper_->ui_[4]; }
    InputAction& ScrollWheel() const { return *wrapper_->ui_[5]; }
    InputAction& MiddleClick() const { return *wrapper_->ui_[6]; }
    InputAction& RightClick() const { return *wrapper_->ui_[7]; }
    InputAction& TrackedDevicePosition() const { return *wrapper_->ui_[8]; }
    InputAction& TrackedDeviceOrientation() const { return *wrapper_->ui_[9]; }
    /// The map itself; Enable and Disable act on this map alone.
    InputActionMap& Get() const { return *wrapper_->uiMap_; }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().enabled(); }
    /// As for the "Player" map.
    void AddCallbacks(IUIActions* receiver) const;
    void RemoveCallbacks(IUIActions* receiver) const;
    void SetCallbacks(IUIActions* receiver) const;

   private:
    PlayerInput* wrapper_;
  };
  /// The "UI" map.
  UIActions UI() { return UIActions(*this); }

  /// The control schemes, looked up by name on first use and cached by index. A
  /// definition without the scheme gives an empty one (logged once).
  const InputControlScheme& KeyboardMouseScheme() { return Scheme(keyboardMouseSchemeIndex_, "Keyboard&Mouse"); }
  const InputControlScheme& GamepadScheme() { return Scheme(gamepadSchemeIndex_, "Gamepad"); }
  const InputControlScheme& TouchScheme() { return Scheme(touchSchemeIndex_, "Touch"); }
  const InputControlScheme& JoystickScheme() { return Scheme(joystickSchemeIndex_, "Joystick"); }
  const InputControlScheme& XRScheme() { return Scheme(xrSchemeIndex_, "XR"); }
  const InputControlScheme& AndroidGamepadScheme() { return Scheme(androidGamepadSchemeIndex_, "AndroidGamepad"); }

 private:
  struct Receiver {
    const void* receiver = nullptr;
    std::vector<std::pair<Signal<const InputActionContext&>*, int>> listeners;
  };
  bool LookUp();
  const InputControlScheme& Scheme(int& index, const char* name);
  static void Unsubscribe(Receiver& r);

  std::shared_ptr<InputActionAsset> asset_;
  InputActionMap* player_ = nullptr;
  InputAction* playerMove_ = nullptr;
  InputAction* playerAttack_ = nullptr;
  InputAction* playerJump_ = nullptr;
  InputAction* playerThrowShuriken_ = nullptr;
  InputActionMap* uiMap_ = nullptr;
  InputAction* ui_[10] = {};
  std::vector<Receiver> playerCallbacks_;
  std::vector<Receiver> uiCallbacks_;
  int keyboardMouseSchemeIndex_ = -1;
  int gamepadSchemeIndex_ = -1;
  int touchSchemeIndex_ = -1;
  int joystickSchemeIndex_ = -1;
  int xrSchemeIndex_ = -1;
  int androidGamepadSchemeIndex_ = -1;
};

}  // namespace kb
