// Keyboard and gamepad navigation of the UI service: which widgets may take the focus,
// moving it in the pressed direction, pressing the focused widget and cancelling.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiNodes.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace kb {

namespace {

// A held direction moves once, then repeats after this delay at this interval (real
// seconds: menus run while the game is frozen).
constexpr double kRepeatDelay = 0.4;
constexpr double kRepeatInterval = 0.1;
// How far a gamepad stick must lean to count as a direction.
constexpr float kStickThreshold = 0.5f;
constexpr double kSubmitFlash = 0.12;

bool IsUnder(const Entity& e, const Entity& ancestor) {
  for (const Entity* p = &e; p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}


Rect ScreenRectOf(const Selectable& s) {
  const UiRect* r = s.GetComponent<UiRect>();
  return r ? r->ScreenRect() : Rect{};
}

bool AnyKeyWentDown(const InputDevices& d, std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys)
    if (d.KeyWentDown(k)) return true;
  return false;
}

bool AnyKeyHeld(const InputDevices& d, std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys)
    if (d.KeyHeld(k)) return true;
  return false;
}

// True on the frame a real gamepad's button goes down (the virtual pad does not count:
// its buttons are the player's).
bool PadWentDown(const InputDevices& d, GamepadButton b, std::vector<std::uint8_t>& previous) {
  previous.resize(kMaxGamepads, 0);
  bool any = false;
  for (int slot = 0; slot < kMaxGamepads; ++slot) {
    const GamepadState& pad = d.Gamepad(slot);
    const bool held = pad.connected && pad.buttons[static_cast<size_t>(b)];
    any = any || (held && !previous[static_cast<size_t>(slot)]);
    previous[static_cast<size_t>(slot)] = held ? 1 : 0;
  }
  return any;
}

Vec2 HeldDirection(const InputDevices& d) {
  Vec2 v;
  if (AnyKeyHeld(d, {KeyCode::UpArrow, KeyCode::W})) v.y += 1.0f;
  if (AnyKeyHeld(d, {KeyCode::DownArrow, KeyCode::S})) v.y -= 1.0f;
  if (AnyKeyHeld(d, {KeyCode::LeftArrow, KeyCode::A})) v.x -= 1.0f;
  if (AnyKeyHeld(d, {KeyCode::RightArrow, KeyCode::D})) v.x += 1.0f;
  for (int slot = 0; slot < kMaxGamepads; ++slot) {
    const GamepadState& pad = d.Gamepad(slot);
    if (!pad.connected) continue;
    auto button = [&](GamepadButton b) { return pad.buttons[static_cast<size_t>(b)]; };
    if (button(GamepadButton::DpadUp)) v.y += 1.0f;
    if (button(GamepadButton::DpadDown)) v.y -= 1.0f;
    if (button(GamepadButton::DpadLeft)) v.x -= 1.0f;
    if (button(GamepadButton::DpadRight)) v.x += 1.0f;
    const float x = pad.axes[static_cast<size_t>(GamepadAxis::LeftX)];
    const float y = pad.axes[static_cast<size_t>(GamepadAxis::LeftY)];
    if (std::sqrt(x * x + y * y) >= kStickThreshold) v += Vec2{x, y};
  }
  // One step at a time, along the stronger axis.
  if (std::fabs(v.x) < 0.01f && std::fabs(v.y) < 0.01f) return {};
  if (std::fabs(v.x) > std::fabs(v.y)) return {v.x > 0.0f ? 1.0f : -1.0f, 0.0f};
  return {0.0f, v.y > 0.0f ? 1.0f : -1.0f};
}

}  // namespace

Selectable* UiSystem::Focused() const { return focus_.Get(); }

void UiSystem::SetFocus(Selectable* widget) {
  if (widget && !widget->IsUsable()) return;
  focus_ = widget;
}

Selectable* UiSystem::DefaultFocus() const {
  auto isCandidate = [&](const Selectable* s) {
    return std::find(candidates_.begin(), candidates_.end(), s) != candidates_.end();
  };
  // The panel in front names its first widget; else any open panel that names one.
  if (Entity* scope = scope_.Get())
    if (const UiPanel* panel = scope->GetComponent<UiPanel>())
      if (Entity* e = panel->defaultFocus.Get())
        if (Selectable* s = e->GetComponent<Selectable>(); s && isCandidate(s)) return s;
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (it->panel)
      if (Entity* e = it->panel->defaultFocus.Get())
        if (Selectable* s = e->GetComponent<Selectable>(); s && isCandidate(s)) return s;
  return candidates_.empty() ? nullptr : candidates_.front();
}

void UiSystem::ValidateFocus() {
  // An open modal panel takes the focus even on a canvas with navigation off: a level's
  // in-game canvas keeps its keys for the player, but its pause screen is a menu.
  Entity* scope = nullptr;
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (it->panel && it->panel->modal && !it->hidden) {
      scope = it->entity;
      break;
    }
  candidates_.clear();
  for (Selectable* s : selectables_) {
    if (!s->IsUsable() || !s->navigable) continue;
    if (scope) {
      if (!IsUnder(s->entity(), *scope)) continue;
    } else if (const Canvas* canvas = s->entity().GetComponentInParent<Canvas>(); canvas && !canvas->navigation) {
      continue;
    }
    const Rect r = ScreenRectOf(*s);
    if (r.w <= 0.0f || r.h <= 0.0f) continue;
    candidates_.push_back(s);
  }

  const ObjectId scopeId = scope ? scope->Id() : ObjectId{};
  if (!(scope_.Id() == scopeId)) {
    // Remember where the focus was behind the panel that opened, and come back to it.
    std::erase_if(remembered_, [&](const Remembered& r) {
      return r.scope.Id() == scope_.Id() || (r.scope.Id().generation != 0 && !r.scope.Get());
    });
    if (focus_) remembered_.push_back(Remembered{scope_, focus_});
    scope_ = scope;
    focus_.Reset();
    for (const Remembered& r : remembered_)
      if (r.scope.Id() == scopeId) focus_ = r.widget;
  }
  if (Selectable* f = focus_.Get(); f && std::find(candidates_.begin(), candidates_.end(), f) == candidates_.end())
    focus_.Reset();
  if (!focus_ && !candidates_.empty()) focus_ = DefaultFocus();
}

void UiSystem::MoveFocus(Vec2 dir) {
  Selectable* current = focus_.Get();
  if (!current) {
    focus_ = DefaultFocus();
    return;
  }
  if (current->OnMove(dir)) {
    dirty_ = true;
    return;
  }
  const Rect from = ScreenRectOf(*current);
  const Vec2 screenDir{dir.x, -dir.y};  // the screen's y runs down
  const bool horizontal = screenDir.x != 0.0f;
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : candidates_) {
    if (s == current) continue;
    const Rect to = ScreenRectOf(*s);
    const Vec2 v = to.Centre() - from.Centre();
    if (Vec2::Dot(v, screenDir) <= 0.5f) continue;  // not in that direction
    // The gap between the facing edges, and how far apart the two are sideways (0 when
    // they overlap): the next row down is the one right below, not the nearest centre.
    const float gap = horizontal ? (screenDir.x > 0.0f ? to.x - (from.x + from.w) : from.x - (to.x + to.w))
                                 : (screenDir.y > 0.0f ? to.y - (from.y + from.h) : from.y - (to.y + to.h));
    const float side = horizontal ? std::max({0.0f, to.y - (from.y + from.h), from.y - (to.y + to.h)})
                                  : std::max({0.0f, to.x - (from.x + from.w), from.x - (to.x + to.w)});
    const float centreSide = std::fabs(horizontal ? v.y : v.x);
    const float score = std::max(gap, 0.0f) + 2.0f * side + 0.01f * centreSide;
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  if (best) focus_ = best;
}

void UiSystem::Cancel() {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (it->panel && !it->hidden && !it->panel->onCancel.Empty()) {
      it->panel->Cancel();
      dirty_ = true;
      return;
    }
}

void UiSystem::UpdateNavigation() {
  ValidateFocus();
  const InputDevices* d = Devices();
  if (!d) return;
  const bool submit = AnyKeyWentDown(*d, {KeyCode::Enter, KeyCode::NumpadEnter, KeyCode::Space}) |
                      PadWentDown(*d, GamepadButton::South, padSubmit_);
  const bool cancel = AnyKeyWentDown(*d, {KeyCode::Escape}) | PadWentDown(*d, GamepadButton::East, padCancel_);
  const Vec2 step = HeldDirection(*d);
  const double now = engine_.time().unscaledTime;

  if (candidates_.empty()) {
    heldDirection_ = {};
  } else {
    if (!(step == Vec2{})) {
      bool move = false;
      if (!(step == heldDirection_)) {
        move = true;
        nextRepeat_ = now + kRepeatDelay;
      } else if (now >= nextRepeat_) {
        move = true;
        nextRepeat_ = now + kRepeatInterval;
      }
      if (move) {
        // The first press shows where the focus is; the next ones move it.
        if (focusVisible_ || !focus_) MoveFocus(step);
        focusVisible_ = true;
      }
    }
    heldDirection_ = step;
    if (submit) {
      if (Selectable* f = focus_.Get()) {
        focusVisible_ = true;
        submitFlashUntil_ = now + kSubmitFlash;
        f->OnSubmit();
        dirty_ = true;
      }
    }
  }
  if (cancel) Cancel();
  if (dirty_) {
    LayoutIfDirty();
    ValidateFocus();
  }
}

}  // namespace kb
