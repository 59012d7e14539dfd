// The UI service's frame: the devices it reads and the virtual pad it feeds, what it
// does at the start and the end of a frame, and the looks of the widgets. The layout,
// the pointers, keyboard and gamepad navigation and the drawing each have a file of
// their own (UiLayout, UiPointers, UiNavigation, UiDraw).

#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/input/InputDevices.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiNodes.h"

namespace kb {

namespace {

// A touch control counts only while it is live and its on-screen controls are shown.
bool TouchControlLive(const Component& c, bool touchSeen) {
  if (!c.IsActiveAndEnabled()) return false;
  const TouchControls* controls = c.entity().GetComponentInParent<TouchControls>();
  return !controls || !controls->enabled() || controls->IsShown(touchSeen);
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  engine_.ui = this;
#if defined(__ANDROID__) || defined(KB_TOUCH_DEVICE)
  touchSeen_ = true;  // a phone: the on-screen controls show from the start
#endif
  for (const auto& e : engine_.entities())
    for (Canvas* c : e->GetComponents<Canvas>())
      if (c->IsActiveAndEnabled()) RegisterCanvas(*c);
}

UiSystem::~UiSystem() {
  if (engine_.ui == this) engine_.ui = nullptr;
}

void UiSystem::SetDevices(const InputDevices* devices, std::function<void(const InputEvent&)> virtualSink) {
  devices_ = devices;
  virtualSink_ = std::move(virtualSink);
}

const InputDevices* UiSystem::Devices() const {
  if (devices_) return devices_;
  return engine_.input ? &engine_.input->devices() : nullptr;
}

void UiSystem::SendVirtual(const InputEvent& e) {
  if (virtualSink_) {
    virtualSink_(e);
    return;
  }
  if (!engine_.input) return;
  VirtualPad& pad = engine_.input->virtualPad();
  switch (e.type) {
    case InputEventType::VirtualStick: pad.SetStick(e.device, {e.x, e.y}); break;
    case InputEventType::VirtualButtonDown: pad.Press(e.device, e.button); break;
    case InputEventType::VirtualButtonUp: pad.Release(e.device, e.button); break;
    case InputEventType::VirtualRelease: pad.ReleasePointer(e.device); break;
    default: break;
  }
}

// ---- looks ----------------------------------------------------------------------------

void UiSystem::ApplyStates() {
  const double now = engine_.time().unscaledTime;
  for (Selectable* s : selectables_) {
    SelectableState state = SelectableState::Normal;
    bool pressed = false;
    for (const PointerState& p : pointers_) {
      if (p.pressed.Get() != s) continue;
      const int hit = HitTest(p.screen);
      pressed = pressed || (hit >= 0 && Receiver(hit) == &s->entity());
    }
    if (!s->IsUsable()) state = SelectableState::Disabled;
    else if (pressed || (focus_.Get() == s && now < submitFlashUntil_)) state = SelectableState::Pressed;
    else if (hover_.Get() == s) state = SelectableState::Highlighted;
    else if (focus_.Get() == s && focusVisible_) state = SelectableState::Selected;
    s->ApplyState(state);
  }
}

// ---- frame hooks ----------------------------------------------------------------------

void UiSystem::BeginFrame() {
  Layout();
  HandlePointers();
  // Touch controls that were hidden or switched off let go of what they held.
  for (PointerState& s : pointers_) {
    const Component* c = s.button.Get() ? static_cast<const Component*>(s.button.Get()) : s.stick.Get();
    if (c && !TouchControlLive(*c, touchSeen_)) ReleaseTouchControl(s);
  }
  LayoutIfDirty();
  UpdateHover();
  UpdateNavigation();
  LayoutIfDirty();
  ApplyStates();
}

void UiSystem::EndFrame() {
  Layout();
  ValidateFocus();
  ApplyStates();
  BuildDrawList();
  SubmitToOverlay();
}

void UiSystem::BeforeSceneUnload() {
  ReleaseAll();
  focus_.Reset();
  hover_.Reset();
  scope_.Reset();
  remembered_.clear();
  nodes_.clear();
  selectables_.clear();
  candidates_.clear();
  drawList_.clear();
  dirty_ = true;
}

void UiSystem::FocusChanged(bool focused) {
  // Fingers and buttons held when the game went to the background never report lifting.
  if (!focused) ReleaseAll();
}

}  // namespace kb
