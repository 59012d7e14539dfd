#pragma once
// An on-screen stick. Its rectangle is the touch zone; a finger that lands in it holds
// the stick until it lifts, and the knob's offset from the base centre, divided by
// `radius`, is the virtual pad's stick (length at most 1, +y up), which drives movement
// as a gamepad's left stick does (and, pushed far enough, the d-pad).
//
//   {"type": "TouchStick", "base": "./Base", "knob": "./Base/Knob", "radius": 70, "floating": true}
//
// With `floating` the base jumps to where the finger lands and returns when it lifts
// (the base must then be a child of the stick entity anchored at its bottom-left).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class UiRect;

class TouchStick : public Component {
 public:
  Ref<UiRect> base;
  Ref<UiRect> knob;
  /// How far the knob travels, in canvas units (0: half the base's width).
  float radius = 0.0f;
  bool floating = true;

  /// The stick vector now ((0, 0) when released).
  Vec2 Value() const { return value_; }
  bool IsHeld() const { return pointer_ != kNoPointer; }

  // ---- platform-internal: the UI service drives the stick --------------------------
  static constexpr int kNoPointer = -1000000;
  int HoldingPointer() const { return pointer_; }
  /// A pointer landed at `canvasPoint`; returns false when another pointer holds it.
  bool Grab(int pointer, Vec2 canvasPoint);
  /// The holding pointer moved; returns the new stick vector.
  Vec2 Drag(Vec2 canvasPoint);
  void Release();

  void OnCreate() override;

 private:
  float Radius() const;
  void PlaceKnob(Vec2 offset);
  int pointer_ = kNoPointer;
  Vec2 centre_;  // canvas units
  Vec2 value_;
  Vec2 restPosition_;
};

}  // namespace kb
