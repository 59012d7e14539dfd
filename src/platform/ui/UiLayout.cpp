// The layout pass of the UI service: every active entity below an active canvas gets
// its rectangle, in drawing order (canvases by sorting order, then depth first).

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiNodes.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace kb {

namespace {

// Where a widget's local rectangle lands on its canvas: canvas = offset + scale * local.
struct Transform {
  // The defaults are the identity, which a canvas root starts from. Each entity below combines its
  // localScale with its parent's mapping.
  Vec2 offset{0.0f, 0.0f};
  Vec2 scale{1.0f, 1.0f};
};


// A disabled component gives null just like a missing one, so a node's pointers need no further
// enabled test within the pass.
template <class T>
T* Enabled(const Entity& e) {
  T* c = e.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

// Fields are constant for one canvas; whatever changes on the way down travels as arguments by
// value, so siblings cannot affect one another. Layout fills the fields by position, so their
// order matters.
struct Walker {
  UiSystem& ui;
  std::vector<UiSystem::Node>& nodes;
  std::vector<Selectable*>& selectables;
  int canvas;
  float pixelsPerUnit;
  float screenHeight;
  bool navigation;
  bool touchSeen;

  // Appends the entity before its children, so a parent's index is lower than its children's and
  // nodes_ ends up in drawing order. An inactive entity drops its whole subtree.
  void Walk(Entity& e, int parent, const Rect& parentLocal, Transform xf, Color tint, bool hidden,
            const TouchControls* controls, bool isRoot) {
    if (!isRoot && !e.activeSelf()) return;
    UiSystem::Node node;
    node.entity = &e;
    node.parent = parent;
    node.canvas = canvas;
    node.navigation = navigation;
    node.scale = pixelsPerUnit;
    // The root takes the rectangle the canvas computed, not one from its own UiRect. An entity
    // without an enabled UiRect fills its parent's rectangle.
    UiRect* rect = isRoot ? nullptr : Enabled<UiRect>(e);
    node.rect = rect;
    Rect local = rect ? LayoutRect(rect->LayoutInput(), parentLocal) : parentLocal;
    Transform own = xf;
    if (!isRoot) {
      // The entity's scale grows the widget and its children around the pivot.
      const Vec3 s = e.localScale();
      // Absolute values keep a mirrored entity from getting a negative width or height.
      const Vec2 k{std::fabs(s.x), std::fabs(s.y)};
      const Vec2 pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
      const Vec2 p{local.x + pivot.x * local.w, local.y + pivot.y * local.h};
      // Keeps the pivot where it was: with an identity parent, pivot at 100 and scale 2, the
      // offset is -100, so 100 stays at 100 and 110 moves to 120.
      own.offset = {xf.offset.x + xf.scale.x * (p.x - k.x * p.x), xf.offset.y + xf.scale.y * (p.y - k.y * p.y)};
      own.scale = {xf.scale.x * k.x, xf.scale.y * k.y};
    }
    node.canvasRect = {own.offset.x + own.scale.x * local.x, own.offset.y + own.scale.y * local.y,
                       own.scale.x * local.w, own.scale.y * local.h};
    const Rect& c = node.canvasRect;
    // The canvas counts y up from the bottom and the screen down from the top, so the upper edge
    // is the one flipped. At scale 2 and height 720, y 10 with height 50 gives 720 - 120 = 600.
    node.screen = {c.x * pixelsPerUnit, screenHeight - (c.y + c.h) * pixelsPerUnit, c.w * pixelsPerUnit,
                   c.h * pixelsPerUnit};
    if (rect) rect->SetLaidOut(node.canvasRect, node.screen);

    node.image = Enabled<Image>(e);
    node.label = Enabled<TextLabel>(e);
    node.selectable = Enabled<Selectable>(e);
    node.touchButton = Enabled<TouchButton>(e);
    node.touchStick = Enabled<TouchStick>(e);
    node.panel = Enabled<UiPanel>(e);
    if (const TouchControls* tc = Enabled<TouchControls>(e)) controls = tc;
    // The nearest enabled TouchControls, on this entity or above it, decides. Hiding applies to
    // the children too, but the nodes stay in the list.
    if ((node.touchButton || node.touchStick) && controls && !controls->IsShown(touchSeen)) hidden = true;
    node.hidden = hidden;
    node.contentTint = tint;
    Color childTint = tint;
    // Only the children get the disabled colour through the tint; nested disabled widgets multiply
    // theirs.
    if (node.selectable && !node.selectable->interactable) childTint = Color::Multiply(tint, node.selectable->disabledColor);
    // An index stays valid when nodes_ grows during the recursion, where a pointer to the node
    // might not.
    const int index = static_cast<int>(nodes.size());
    nodes.push_back(node);
    if (node.selectable && !hidden) selectables.push_back(node.selectable);
    for (Entity* child : e.children()) Walk(*child, index, local, own, childTint, hidden, controls, false);
  }
};

void CollectSelectables(Entity& e, std::vector<Selectable*>& out) {
  if (!e.activeSelf()) return;
  if (Selectable* s = Enabled<Selectable>(e)) out.push_back(s);
  for (Entity* child : e.children()) CollectSelectables(*child, out);
}

}  // namespace

void UiSystem::RegisterCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
  dirty_ = true;
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  // Both lists must drop the canvas, or sorted_ would keep a pointer to it until the next layout.
  std::erase(canvases_, &canvas);
  std::erase(sorted_, &canvas);
  dirty_ = true;
}

Vec2 UiSystem::ScreenSize() const {
  if (screenOverride_.x > 0.0f && screenOverride_.y > 0.0f) return screenOverride_;
  if (engine_.graphics) return engine_.graphics->overlay().Size();
  return {1280.0f, 720.0f};
}

Vec2 UiSystem::ToScreen(Vec2 window) const {
  if (screenOverride_.x > 0.0f && screenOverride_.y > 0.0f) return window;
  if (engine_.graphics) return engine_.graphics->overlay().FromWindow(window);
  return window;
}

// Undoes the canvas scale and the y flip, not any entity's localScale: at scale 2 and height 720,
// (100, 600) becomes (50, 60).
Vec2 UiSystem::ToCanvas(const Node& node, Vec2 p) const {
  const float s = node.scale > 0.0f ? node.scale : 1.0f;
  return {p.x / s, (ScreenSize().y - p.y) / s};
}

void UiSystem::Layout() {
  // Cleared first, so a change that marks the layout dirty during the pass still asks for another
  // one.
  dirty_ = false;
  const Vec2 screen = ScreenSize();
  sorted_.clear();
  for (Canvas* c : canvases_) {
    if (!c->IsActiveAndEnabled()) continue;
    // A canvas inside another is laid out as part of the outer one.
    const Entity* parent = c->entity().parent();
    if (parent && parent->GetComponentInParent<Canvas>()) continue;
    sorted_.push_back(c);
  }
  // A stable insertion sort: a handful of canvases, and no buffer to allocate per frame.
  for (size_t i = 1; i < sorted_.size(); ++i)
    for (size_t j = i; j > 0 && sorted_[j]->sortingOrder < sorted_[j - 1]->sortingOrder; --j)
      std::swap(sorted_[j], sorted_[j - 1]);

  // Widgets place their parts first (a slider's fill, a toggle's check mark).
  selectables_.clear();
  // selectables_ serves as a scratch list here; it is emptied and filled again by the walk, this
  // time without hidden widgets. UpdateVisuals has to run before any rectangle is computed, or
  // moved parts would lag by a layout.
  for (Canvas* c : sorted_) CollectSelectables(c->entity(), selectables_);
  for (Selectable* s : selectables_) s->UpdateVisuals();

  nodes_.clear();
  selectables_.clear();
  for (size_t i = 0; i < sorted_.size(); ++i) {
    Canvas& canvas = *sorted_[i];
    const float scale = canvas.ScaleFactorFor(screen);
    canvas.SetLastScale(scale);
    Walker w{*this, nodes_, selectables_, static_cast<int>(i), scale, screen.y, canvas.navigation, touchSeen_};
    w.Walk(canvas.entity(), -1, canvas.RectFor(screen), Transform{}, Color::White(), false, nullptr, true);
  }
}

}  // namespace kb
