#pragma once
// Platform-internal to the UI service: one laid-out entity of a canvas, and what the
// service remembers of each pointer.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UiSystem.h"

namespace kb {

class UiRect;
class Image;
class TextLabel;
class TouchButton;
class TouchStick;
class TouchControls;
class UiPanel;

struct UiSystem::Node {
  Entity* entity = nullptr;
  UiRect* rect = nullptr;       // may be null: the entity covers its parent
  Image* image = nullptr;
  TextLabel* label = nullptr;
  Selectable* selectable = nullptr;
  TouchButton* touchButton = nullptr;
  TouchStick* touchStick = nullptr;
  UiPanel* panel = nullptr;
  int canvas = 0;               // index into sorted_
  int parent = -1;              // index into nodes_, -1 for the canvas root
  Rect canvasRect;              // canvas units, +y up
  Rect screen;                  // UI screen units, +y down
  float scale = 1.0f;           // screen units per canvas unit
  Color contentTint = Color::White();  // greys the content of a disabled widget
  bool hidden = false;          // touch controls that are not shown
  bool navigation = true;       // its canvas lets the focus in
};

struct UiSystem::PointerState {
  int id = 0;
  bool seen = false;            // listed by the devices this frame
  bool consumed = false;
  Vec2 screen;
  float scale = 1.0f;           // screen units per canvas unit where the press began
  Ref<Selectable> pressed;
  Ref<TouchButton> button;
  Ref<TouchStick> stick;
  Vec2 lastStick;
};

}  // namespace kb
