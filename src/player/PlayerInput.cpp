/*
 * Builds a private, live copy of the input definition and connects receiver objects to its
 * actions. The Create overloads lead to CreateFromText, which loads the text, makes the asset and
 * hands out the wrapper only if LookUp has found every map and action, so the accessors can
 * dereference their pointers unchecked. Each receiver is recorded with the signals and listener
 * ids it was given, and removal, replacement and Dispose all work from that record. Signals belong
 * to the asset's actions, so listeners are removed before the asset is disposed of.
 */
#include "player/PlayerInput.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace kb {

namespace {

// The order is a contract: LookUp stores each action in ui_ at its index here, and both the
// UIActions accessors and the method table in UIActions::AddCallbacks rely on the same positions.
constexpr const char* kUiActionNames[10] = {"Navigate",    "Submit",      "Cancel",
                                            "Point",       "Click",       "ScrollWheel",
                                            "MiddleClick", "RightClick",  "TrackedDevicePosition",
                                            "TrackedDeviceOrientation"};


template <class R>
using Method = void (R::*)(const InputAction::CallbackContext&);

}  // namespace

// A missing input service yields nullptr, which callers must check before using the wrapper.
std::unique_ptr<PlayerInput> PlayerInput::Create(Engine& engine) {
  if (!engine.input) {
    Log::Error("PlayerInput: the engine has no input service; the player has no input");
    return nullptr;
  }
  return Create(*engine.input);
}

std::unique_ptr<PlayerInput> PlayerInput::Create(InputSystem& input) {
  return CreateFromText(input, DefinitionText(), kDefinitionName);
}

std::unique_ptr<PlayerInput> PlayerInput::CreateFromText(InputSystem& input, std::string_view json,
                                                         const std::string& fileName) {
  auto definition = input.LoadDefinition(json, fileName);
  if (!definition) return nullptr;
  auto wrapper = std::make_unique<PlayerInput>(Key{}, input.CreateAsset(std::move(definition)));
  // On a failed lookup the unique_ptr destroys the half-built wrapper, whose destructor disposes
  // of the new asset.
  if (!wrapper->LookUp()) {
    Log::Error(fileName + ": PlayerInput cannot be built; the player has no input");
    return nullptr;
  }
  return wrapper;
}

// Key is a private type, so outside code cannot name it, yet make_unique can still call this
// public constructor.
PlayerInput::PlayerInput(Key, std::shared_ptr<InputActionAsset> asset) : asset_(std::move(asset)) {}

PlayerInput::~PlayerInput() { Dispose(); }

bool PlayerInput::LookUp() {
  // Each lookup must succeed; the first miss ends construction (and names itself).
  player_ = asset_->FindActionMap("Player", true);
  if (!player_) return false;
  InputAction** playerActions[] = {&playerMove_, &playerAttack_, &playerJump_, &playerThrowShuriken_};
  const char* playerNames[] = {"Move", "Attack", "Jump", "ThrowShuriken"};
  for (size_t i = 0; i < 4; ++i)
    if (!(*playerActions[i] = player_->FindAction(playerNames[i], true))) return false;
  uiMap_ = asset_->FindActionMap("UI", true);
  if (!uiMap_) return false;
  for (size_t i = 0; i < 10; ++i)
    if (!(ui_[i] = uiMap_->FindAction(kUiActionNames[i], true))) return false;
  return true;
}

// May run twice, once by hand and again from the destructor: the receiver lists are then already
// empty. asset_ is kept rather than reset, so the accessors that go through it still have an
// object to reach.
void PlayerInput::Dispose() {
  if (!asset_) return;
  for (Receiver& r : playerCallbacks_) Unsubscribe(r);
  for (Receiver& r : uiCallbacks_) Unsubscribe(r);
  playerCallbacks_.clear();
  uiCallbacks_.clear();
  asset_->Dispose();
}

void PlayerInput::Unsubscribe(Receiver& r) {
  // Each id is only meaningful to the signal that issued it, hence the stored pairs. Clearing the
  // list afterwards keeps an id from being removed twice.
  for (auto& [signal, id] : r.listeners) signal->Remove(id);
  r.listeners.clear();
}

// The index has three states: -1 is not looked up yet, -2 is known to be missing, and 0 or more is
// a position in the asset's scheme list. A missing scheme is logged on the first call, while index
// is still -1; later calls find -2 and return the empty scheme silently. That scheme is static, so
// the returned reference stays valid.
const InputControlScheme& PlayerInput::Scheme(int& index, const char* name) {
  static const InputControlScheme kNone;
  if (index == -1) index = asset_->FindControlSchemeIndex(name);
  if (index < 0) {
    if (index == -1) Log::Error(asset_->FileName() + ": there is no control scheme \"" + std::string(name) + "\"");
    index = -2;  // looked up and missing: do not look again
    return kNone;
  }
  return asset_->controlSchemes()[static_cast<size_t>(index)];
}

namespace {

// Subscribes `receiver` to started, performed and canceled of each action with the
// matching method.
template <class R, size_t N>
void Subscribe(R* receiver, InputAction* const (&actions)[N], const Method<R> (&methods)[N],
               std::vector<std::pair<Signal<const InputActionContext&>*, int>>& listeners) {
  // Makes three listeners per action, so 12 for the four player actions and 30 for the ten UI
  // actions. methods[i] must belong to actions[i], as only the position pairs them.
  for (size_t i = 0; i < N; ++i) {
    // Copied into a local so that the lambda holds the method pointer itself and not a reference
    // to the caller's array, which is gone once AddCallbacks returns.
    const Method<R> method = methods[i];
    for (Signal<const InputActionContext&>* signal : {&actions[i]->started, &actions[i]->performed, &actions[i]->canceled})
      listeners.emplace_back(signal, signal->Add([receiver, method](const InputActionContext& c) { (receiver->*method)(c); },
                                                 receiver));
  }
}

template <class List>
auto FindReceiver(List& list, const void* receiver) {
  return std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.receiver == receiver; });
}

}  // namespace

void PlayerInput::PlayerActions::AddCallbacks(IPlayerActions* receiver) const {
  auto& list = wrapper_->playerCallbacks_;
  // Adding the same receiver twice would call it twice per notification, and a disposed asset
  // takes no new receivers.
  if (!receiver || FindReceiver(list, receiver) != list.end() || wrapper_->asset_->disposed()) return;
  Receiver r;
  r.receiver = receiver;
  InputAction* const actions[4] = {wrapper_->playerMove_, wrapper_->playerAttack_, wrapper_->playerJump_,
                                   wrapper_->playerThrowShuriken_};
  const Method<IPlayerActions> methods[4] = {&IPlayerActions::OnMove, &IPlayerActions::OnAttack, &IPlayerActions::OnJump,
                                             &IPlayerActions::OnThrowShuriken};
  Subscribe(receiver, actions, methods, r.listeners);
  // Moving the record is harmless to the subscriptions, since they capture the receiver and not
  // the record.
  list.push_back(std::move(r));
}

void PlayerInput::PlayerActions::RemoveCallbacks(IPlayerActions* receiver) const {
  auto& list = wrapper_->playerCallbacks_;
  auto it = FindReceiver(list, receiver);
  // Removing a receiver that was never added, or was already removed, does nothing.
  if (it == list.end()) return;
  Unsubscribe(*it);
  list.erase(it);
}

// A null receiver is turned away by AddCallbacks, so passing null simply removes them all.
void PlayerInput::PlayerActions::SetCallbacks(IPlayerActions* receiver) const {
  auto& list = wrapper_->playerCallbacks_;
  for (Receiver& r : list) Unsubscribe(r);
  list.clear();
  AddCallbacks(receiver);
}

void PlayerInput::UIActions::AddCallbacks(IUIActions* receiver) const {
  auto& list = wrapper_->uiCallbacks_;
  if (!receiver || FindReceiver(list, receiver) != list.end() || wrapper_->asset_->disposed()) return;
  Receiver r;
  r.receiver = receiver;
  // Listed in the order of kUiActionNames, because Subscribe pairs these with ui_ by index.
  const Method<IUIActions> methods[10] = {
      &IUIActions::OnNavigate,    &IUIActions::OnSubmit,     &IUIActions::OnCancel,
      &IUIActions::OnPoint,       &IUIActions::OnClick,      &IUIActions::OnScrollWheel,
      &IUIActions::OnMiddleClick, &IUIActions::OnRightClick, &IUIActions::OnTrackedDevicePosition,
      &IUIActions::OnTrackedDeviceOrientation};
  Subscribe(receiver, wrapper_->ui_, methods, r.listeners);
  list.push_back(std::move(r));
}

void PlayerInput::UIActions::RemoveCallbacks(IUIActions* receiver) const {
  auto& list = wrapper_->uiCallbacks_;
  auto it = FindReceiver(list, receiver);
  if (it == list.end()) return;
  Unsubscribe(*it);
  list.erase(it);
}

// Only the UI list is emptied; receivers of the player map keep their subscriptions.
void PlayerInput::UIActions::SetCallbacks(IUIActions* receiver) const {
  auto& list = wrapper_->uiCallbacks_;
  for (Receiver& r : list) Unsubscribe(r);
  list.clear();
  AddCallbacks(receiver);
}

}  // namespace kb
