#pragma once
// A 2D light. Lights are composed into a light map that multiplies the world: the sum of
// the global lights (colour x intensity) lights everything evenly; each point light adds
// its colour x intensity around its position, fading from full at `innerRadius` to none
// at `radius` (the fade's curve set by `falloff`: 1 linear, higher a softer edge). A scene
// without any light is drawn unlit (as if a white global light of intensity 1 shone).
// A global intensity of 0.25 darkens the scene to a quarter; point lights bring it back
// around them. Light above full brightness also adds a soft glow around point lights.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace kb {

enum class LightType { Global, Point };

template <>
struct EnumNames<LightType> {
  static const std::vector<std::pair<const char*, LightType>>& Get();
};

class Light2D : public Component {
 public:
  LightType lightType = LightType::Point;
  Color color = Color::White();
  /// Brightness multiplier (1 = as designed).
  float intensity = 1.0f;
  /// Point lights: outer radius in world units, and the radius of full brightness.
  float radius = 3.0f;
  float innerRadius = 0.0f;
  float falloff = 1.0f;

  /// Sets the light type / intensity (game code: caves darken the global light).
  void SetIntensity(float value) { intensity = value < 0.0f ? 0.0f : value; }
  void SetLightType(LightType type) { lightType = type; }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kb
