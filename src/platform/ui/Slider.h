#pragma once
// A slider: a value between `minValue` and `maxValue`, shown by a fill and a handle and
// dragged with a pointer or stepped with left/right while it has focus.
//
//   {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100, "wholeNumbers": true,
//              "fillRect": "HUD/Health/Fill", "handleRect": "HUD/Health/Handle",
//              "onValueChanged": [...]}
//
// The widget keeps `value` inside the range (rounded when `wholeNumbers`), also when the
// range changes or a value is written from outside; a reversed range is read in order.
// A change of value runs `onValueChanged` (scene data), then the listeners of
// OnValueChanged() with the new value; SetValueWithoutNotify changes it silently.
// `fillRect` is stretched from the start to the value, `handleRect` placed at it.

#include "platform/core/EventHook.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kb {

class UiRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<UiRect> fillRect;
  Ref<UiRect> handleRect;
  /// The change made by one key press or stick push; 0 takes a tenth of the range (1 for
  /// whole numbers).
  float keyStep = 0.0f;
  EventHook onValueChanged;

  UiEvent<float>& OnValueChanged() { return changed_; }

  /// Sets the value, clamped (and rounded for whole numbers); notifies when it changed.
  void SetValue(float v);
  /// The same without running the hook or the listeners.
  void SetValueWithoutNotify(float v);
  /// Changes the range; the value is clamped into it (notifying when that changes it).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float GetValue() const { return value; }
  /// The value as a fraction 0..1 of the range (0 for an empty range).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  /// `v` clamped into the range and rounded for whole numbers.
  float ClampValue(float v) const;

  void OnCreate() override;
  void OnPointerDown(Vec2 canvasPoint) override;
  void OnPointerDrag(Vec2 canvasPoint) override;
  bool OnMove(Vec2 direction) override;
  void UpdateVisuals() override;

 private:
  void SetFromPointer(Vec2 canvasPoint);
  bool Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  }
  bool Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }
  void Set(float v, bool notify);
  UiEvent<float> changed_;
};

}  // namespace kb
