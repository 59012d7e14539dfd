/*
 * Keeps a light registered with the graphics service from OnEnable to OnDisable, and describes its
 * fields and type names to the reflection system.
 */
#include "platform/graphics/Light2D.h"

#include "platform/core/Engine.h"
#include "platform/graphics/Graphics.h"

namespace kb {

const std::vector<std::pair<const char*, LightType>>& EnumNames<LightType>::Get() {
  static const std::vector<std::pair<const char*, LightType>> names = {{"Global", LightType::Global},
                                                                       {"Point", LightType::Point}};
  return names;
}

KB_REFLECT(Light2D) {
  t.Field("lightType", &Light2D::lightType);
  t.Field("color", &Light2D::color);
  t.Field("intensity", &Light2D::intensity);
  t.Field("radius", &Light2D::radius);
  t.Field("innerRadius", &Light2D::innerRadius);
  t.Field("falloff", &Light2D::falloff);
  // Through the setter a negative value is stored as 0.
  t.Op("SetIntensity", &Light2D::SetIntensity);
}

void Light2D::OnEnable() {
  // An engine may have no graphics service; enabling the light then does nothing.
  if (Graphics* g = engine().graphics) g->RegisterLight(*this);
}

void Light2D::OnDisable() {
  if (Graphics* g = engine().graphics) g->UnregisterLight(*this);
}

}  // namespace kb
