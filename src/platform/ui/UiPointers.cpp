// The UI service's pointers: which widget or image lies under a point, and the routing
// of mouse, touch and on-screen control presses, drags and releases to widgets, the
// touch stick and buttons (and from them to the virtual pad), and the mouse's hover.

#include <algorithm>

#include "platform/input/InputDevices.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiNodes.h"
#include "platform/ui/UiSystem.h"

namespace kb {

// ---- hit testing ----------------------------------------------------------------------

int UiSystem::HitTest(Vec2 p) const {
  // Walks from the last node to the first, so of two overlapping targets, say nodes 3 and 7, node
  // 7 is returned.
  for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
    const Node& n = nodes_[static_cast<size_t>(i)];
    if (n.hidden || !n.screen.Contains(p)) continue;
    // Usability plays no part here: a disabled widget is still hit and covers what lies behind it.
    const bool target = (n.image && n.image->raycastTarget) || (n.label && n.label->raycastTarget) || n.selectable ||
                        n.touchButton || n.touchStick;
    if (target) return i;
  }
  return -1;
}

// Climbs from the hit node through its parents to the nearest one that handles input, so a press
// on a button's label reaches the button. A bare background, or -1, gives nullptr.
Entity* UiSystem::Receiver(int node) const {
  for (int i = node; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
    const Node& n = nodes_[static_cast<size_t>(i)];
    if (n.selectable || n.touchButton || n.touchStick) return n.entity;
  }
  return nullptr;
}

bool UiSystem::IsOverUi(Vec2 screenPoint) const { return HitTest(screenPoint) >= 0; }

bool UiSystem::PointerConsumed(int pointerId) const {
  for (const PointerState& s : pointers_)
    if (s.id == pointerId) return s.consumed;
  // A pointer without a state has made no press that is still tracked.
  return false;
}

bool UiSystem::PrimaryPointerConsumed() const {
  const InputDevices* d = Devices();
  if (!d) return false;
  const int id = d->TouchIsPrimaryPointer() && d->PrimaryTouch() != -2 ? d->PrimaryTouch() : kMousePointerId;
  return PointerConsumed(id);
}

bool UiSystem::PointerOverUi() const {
  const InputDevices* d = Devices();
  if (!d) return false;
  if (d->TouchIsPrimaryPointer()) {
    for (const Pointer& p : d->Pointers())
      if (p.id == d->PrimaryTouch()) return IsOverUi(ToScreen(p.position));
    // The primary finger is not listed, so nothing is under it; the mouse position is not used
    // instead.
    return false;
  }
  return IsOverUi(ToScreen(d->MousePosition()));
}

// ---- pointers -------------------------------------------------------------------------

void UiSystem::HandlePointers() {
  const InputDevices* d = Devices();
  // States are marked unseen, re-marked as the devices list them, and dropped if still unmarked.
  // Without devices they are all dropped.
  for (PointerState& s : pointers_) s.seen = false;
  if (d) {
    for (const Pointer& p : d->Pointers()) {
      if (p.id != kMousePointerId && !touchSeen_) {
        touchSeen_ = true;
        // PointerDown lays out again when this is set, so its hit test already includes those
        // controls.
        dirty_ = true;  // the touch controls appear under this very finger
      }
      auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const PointerState& s) { return s.id == p.id; });
      if (it == pointers_.end()) {
        pointers_.push_back(PointerState{});
        it = pointers_.end() - 1;
        it->id = p.id;
      }
      // Taken only after the push_back above, which may move the vector's elements.
      PointerState& state = *it;
      state.seen = true;
      const Vec2 screen = ToScreen(p.position);
      if (p.wentDown) focusVisible_ = false;  // the player went for the pointer
      if (p.wentDown) PointerDown(state, screen);
      else if (p.held) PointerMove(state, screen);
      // Tested separately from the press, so a tap that goes down and up within one frame gets
      // both calls.
      if (p.wentUp) PointerUp(state, screen);
    }
  }
  // A pointer the devices no longer list (lifted last frame, or dropped by a reset).
  for (PointerState& s : pointers_)
    if (!s.seen) {
      // No OnPointerUp is sent here, so a dropped pointer never completes a click.
      s.pressed.Reset();
      ReleaseTouchControl(s);
    }
  std::erase_if(pointers_, [](const PointerState& s) { return !s.seen; });
}

void UiSystem::PointerDown(PointerState& state, Vec2 screen) {
  LayoutIfDirty();
  // A new press under the same id first lets go of any control still held from the previous one.
  ReleaseTouchControl(state);
  state.pressed.Reset();
  state.screen = screen;
  const int hit = HitTest(screen);
  // Set before the receiver is looked up, so backgrounds, disabled widgets and a stick that
  // refuses the grab also consume the press.
  state.consumed = hit >= 0;
  if (hit < 0) return;
  Entity* receiver = Receiver(hit);
  if (!receiver) return;  // a panel background: the press is only kept from the world
  // Receiver gives an entity, not an index. The same climb is repeated to find its node, and it
  // ends because the receiver is on this parent chain.
  int index = hit;
  while (nodes_[static_cast<size_t>(index)].entity != receiver) index = nodes_[static_cast<size_t>(index)].parent;
  const Node& n = nodes_[static_cast<size_t>(index)];
  // Copied into the state because node indices may change with a new layout while the press lasts.
  // The fallback of 1 keeps later divisions by it valid.
  state.scale = n.scale > 0.0f ? n.scale : 1.0f;
  if (n.touchStick) {
    if (n.touchStick->Grab(state.id, ToCanvas(n, screen))) {
      state.stick = n.touchStick;
      state.lastStick = n.touchStick->Value();
      SendVirtual(InputEvent::Of(InputEventType::VirtualStick, state.id, state.lastStick.x, state.lastStick.y));
      dirty_ = true;
    }
    return;
  }
  if (n.touchButton) {
    // Balanced by RemoveHolder in ReleaseTouchControl, which finds the button through
    // state.button.
    n.touchButton->AddHolder();
    state.button = n.touchButton;
    InputEvent e = InputEvent::Of(InputEventType::VirtualButtonDown, state.id);
    e.button = n.touchButton->button.value;
    SendVirtual(e);
    return;
  }
  // A widget that is not usable swallows the press: nothing behind it gets the click.
  if (!n.selectable || !n.selectable->IsUsable()) return;
  state.pressed = n.selectable;
  focus_ = n.selectable;
  n.selectable->OnPointerDown(ToCanvas(n, screen));
  dirty_ = true;
}

void UiSystem::PointerMove(PointerState& state, Vec2 screen) {
  state.screen = screen;
  if (Selectable* s = state.pressed.Get()) {
    // A widget that becomes unusable during the press loses it for good, even if it is usable
    // again before the release.
    if (!s->IsUsable()) {
      state.pressed.Reset();
      return;
    }
    // Flips y, as the screen runs down and the canvas up, then divides by the scale of the press.
    // With a height of 720 and scale 2, screen (200, 620) becomes (100, 50).
    s->OnPointerDrag({screen.x / state.scale, (ScreenSize().y - screen.y) / state.scale});
    dirty_ = true;
  }
  if (TouchStick* stick = state.stick.Get()) {
    const Vec2 v = stick->Drag({screen.x / state.scale, (ScreenSize().y - screen.y) / state.scale});
    // The virtual pad hears only of changed values, while the layout is refreshed on every move.
    if (!(v == state.lastStick)) {
      state.lastStick = v;
      SendVirtual(InputEvent::Of(InputEventType::VirtualStick, state.id, v.x, v.y));
    }
    dirty_ = true;
  }
}

void UiSystem::PointerUp(PointerState& state, Vec2 screen) {
  // Delivers the final position first; this may also drop the press if the widget is no longer
  // usable.
  PointerMove(state, screen);
  if (Selectable* s = state.pressed.Get()) {
    state.pressed.Reset();
    // The drag just delivered may have moved things, so the hit test needs a fresh layout.
    LayoutIfDirty();
    const int hit = HitTest(screen);
    // Inside means the topmost target still resolves to the pressed widget; sliding onto another
    // widget, or under something covering it, gives false.
    const bool inside = hit >= 0 && Receiver(hit) == &s->entity();
    if (s->IsUsable()) {
      s->OnPointerUp(inside);
      dirty_ = true;
    }
  }
  ReleaseTouchControl(state);
}

void UiSystem::ReleaseTouchControl(PointerState& state) {
  if (TouchButton* b = state.button.Get()) b->RemoveHolder();
  // The stick is let go only if this pointer is the one holding it, so another finger's grip
  // survives.
  if (TouchStick* s = state.stick.Get(); s && s->HoldingPointer() == state.id) {
    s->Release();
    dirty_ = true;
  }
  // Tests the stored ids, not Get(), so the pad is told to release even when the held control no
  // longer resolves.
  if (state.button.Id().generation != 0 || state.stick.Id().generation != 0)
    SendVirtual(InputEvent::Of(InputEventType::VirtualRelease, state.id));
  state.button.Reset();
  state.stick.Reset();
  state.lastStick = {};
}

void UiSystem::ReleaseAll() {
  for (PointerState& s : pointers_) {
    s.pressed.Reset();
    ReleaseTouchControl(s);
  }
  pointers_.clear();
}

void UiSystem::UpdateHover() {
  hover_.Reset();
  const InputDevices* d = Devices();
  if (!d || d->TouchIsPrimaryPointer()) return;
  const Vec2 mouse = ToScreen(d->MousePosition());
  // The first known position is only recorded, so a mouse at rest highlights nothing until it
  // moves.
  if (!mouseKnown_) {
    mouseKnown_ = true;
    lastMouse_ = mouse;
  } else if (!(mouse == lastMouse_)) {
    // The player took the mouse: hover looks take over from the focus frame.
    focusVisible_ = false;
    lastMouse_ = mouse;
    mouseMoved_ = true;
  }
  if (!mouseMoved_) return;
  const int hit = HitTest(mouse);
  if (hit < 0) return;
  if (Entity* r = Receiver(hit))
    if (Selectable* s = r->GetComponent<Selectable>(); s && s->IsUsable()) hover_ = s;
}

}  // namespace kb
