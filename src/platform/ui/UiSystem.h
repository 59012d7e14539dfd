#pragma once
// The user-interface service: lays out the canvases over the play view, hands pointer,
// touch and mouse input to the topmost widget, moves a visible focus between widgets
// with the keyboard and gamepad, feeds the on-screen touch controls into the virtual
// pad, and draws everything on the graphics overlay.
//
// Frame order: at the start of a frame, after the input service has read the devices,
// the UI lays out, delivers clicks, drags and focus moves (widget handlers run here,
// before any per-frame hook), and works out each widget's look. After the end-of-frame
// removals and scene load it lays out again and queues its drawing. Nothing here uses
// game time: menus work while the game is frozen (time scale 0).
//
// A pointer that goes down on a widget, or on any image that catches pointers, belongs
// to the UI until it lifts: game code that reads the pointer (a grappling hook) asks
// PointerConsumed() first, so a click on a button is never also a click in the world.
//
// Keyboard and gamepad: arrows, WASD, the d-pad and the left stick move the focus
// between usable widgets (repeating while held): those of the modal panel in front when
// one is open, else those of canvases with navigation on; Enter,
// Space and gamepad south press the focused widget; Escape and gamepad east run the
// front panel's cancel hook. The focus frame shows from the first key or button on and
// hides again when the mouse moves or a finger touches.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UiDrawList.h"

namespace kb {

class Engine;
class Entity;
class Canvas;
class Selectable;
class InputDevices;
class Font;
class ScreenOverlay;
struct InputEvent;

class UiSystem : public EngineService {
 public:
  /// Registers itself as engine.ui.
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // ---- the pointer and the game world ----------------------------------------------
  /// True when the current press of this pointer (kMousePointerId or a finger id) went
  /// down on the UI; it stays true up to and including the frame the pointer lifts.
  bool PointerConsumed(int pointerId) const;
  /// The same for the primary pointer (the mouse, or the first finger on a touch screen).
  bool PrimaryPointerConsumed() const;
  /// True when a widget or an image catching pointers lies under this screen point
  /// (UI screen units; see ScreenSize).
  bool IsOverUi(Vec2 screenPoint) const;
  /// True when the mouse (or the primary finger) is over the UI now.
  bool PointerOverUi() const;

  // ---- focus -----------------------------------------------------------------------
  /// The widget with keyboard/gamepad focus, or nullptr.
  Selectable* Focused() const;
  /// Focuses a usable widget (nullptr clears the focus).
  void SetFocus(Selectable* widget);
  /// True when the focus frame is drawn (the player is using keys or a gamepad).
  bool FocusVisible() const { return focusVisible_; }
  /// True when some widget can take the focus now (a menu or screen is open), so the
  /// navigation keys belong to the UI.
  bool NavigationActive() const { return !candidates_.empty(); }

  // ---- the screen ------------------------------------------------------------------
  /// The size of the UI screen: the graphics overlay's reference pixels (720 high), or
  /// the override. Canvases scale to it.
  Vec2 ScreenSize() const;
  /// A window point (as pointer events and Camera::WorldToScreen give it) on the UI screen.
  Vec2 ToScreen(Vec2 window) const;
  /// Lays out for a screen of this size instead (tests and tools); pointer positions are
  /// then taken as UI screen units. (0, 0) goes back to the overlay.
  void SetScreenSizeOverride(Vec2 size) { screenOverride_ = size; }
  /// Lays out every canvas now (also done at the start and the end of every frame).
  void Layout();

  // ---- touch controls --------------------------------------------------------------
  /// True once the device has been touched (or on a phone): touch controls in "Auto"
  /// mode show from then on.
  bool TouchSeen() const { return touchSeen_; }
  void SetTouchSeen(bool seen) { touchSeen_ = seen; }

  // ---- platform-internal -----------------------------------------------------------
  /// Where the UI reads devices and where the touch controls send their virtual-pad
  /// changes. The engine's input service is used when this is not called.
  void SetDevices(const InputDevices* devices, std::function<void(const InputEvent&)> virtualSink);
  /// What was queued for drawing at the end of the last frame.
  const UiDrawList& DrawList() const { return drawList_; }
  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);

  void BeginFrame() override;
  void EndFrame() override;
  void BeforeSceneUnload() override;
  void FocusChanged(bool focused) override;

  struct Node;
  struct PointerState;

 private:
  // The frame, the devices and the looks (UiSystem.cpp).
  const InputDevices* Devices() const;
  void SendVirtual(const InputEvent& e);
  void ApplyStates();
  // The layout (UiLayout.cpp).
  Vec2 ToCanvas(const Node& node, Vec2 screenPoint) const;
  void LayoutIfDirty() {
    if (dirty_) Layout();
  }
  // The pointers (UiPointers.cpp).
  int HitTest(Vec2 screenPoint) const;
  Entity* Receiver(int node) const;
  void HandlePointers();
  void PointerDown(PointerState& state, Vec2 screen);
  void PointerMove(PointerState& state, Vec2 screen);
  void PointerUp(PointerState& state, Vec2 screen);
  void ReleaseTouchControl(PointerState& state);
  void ReleaseAll();
  void UpdateHover();
  // Keyboard and gamepad navigation (UiNavigation.cpp).
  void UpdateNavigation();
  void MoveFocus(Vec2 direction);
  void Cancel();
  void ValidateFocus();
  Selectable* DefaultFocus() const;
  // The drawing (UiDraw.cpp).
  void BuildDrawList();
  void SubmitToOverlay();
  void DrawText(ScreenOverlay& overlay, const UiDrawCommand& command);
  std::shared_ptr<Font> FontFor(const std::string& path);

  Engine& engine_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Node> nodes_;
  std::vector<Selectable*> selectables_;  // in drawing order
  std::vector<Selectable*> candidates_;   // may take the focus now
  std::vector<PointerState> pointers_;
  UiDrawList drawList_;
  Vec2 screenOverride_;
  Vec2 lastMouse_;
  bool dirty_ = true;
  bool mouseMoved_ = false;
  bool mouseKnown_ = false;
  bool touchSeen_ = false;
  bool focusVisible_ = false;

  Ref<Selectable> focus_;
  Ref<Selectable> hover_;
  Ref<Entity> scope_;  // the modal panel in front, if any
  struct Remembered {
    Ref<Entity> scope;
    Ref<Selectable> widget;
  };
  std::vector<Remembered> remembered_;
  double submitFlashUntil_ = 0.0;

  // Navigation keys: the held direction and its repeat.
  Vec2 heldDirection_;
  double nextRepeat_ = 0.0;
  std::vector<std::uint8_t> padSubmit_, padCancel_;

  std::vector<std::pair<std::string, std::shared_ptr<Font>>> fonts_;

  const InputDevices* devices_ = nullptr;
  std::function<void(const InputEvent&)> virtualSink_;
};

}  // namespace kb
