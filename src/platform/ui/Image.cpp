/*
 * Gives Image its scene data form: the enum tables map the names to values of imageType and
 * fillMethod, and the reflection block binds the public fields.
 */
#include "platform/ui/Image.h"

#include "platform/core/Reflection.h"

namespace kb {

template <>
struct EnumNames<ImageType> {
  static std::vector<std::pair<const char*, ImageType>> Get() {
    return {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
  }
};
template <>
struct EnumNames<FillMethod> {
  static std::vector<std::pair<const char*, FillMethod>> Get() {
    return {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}};
  }
};

// The sprite and tint set by SetStateLook are not bound here: they are a passing look applied when
// drawing, separate from the authored sprite and color.
KB_REFLECT(Image) {
  t.Field("sprite", &Image::sprite);
  t.Field("color", &Image::color);
  t.Field("imageType", &Image::imageType);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("borderScale", &Image::borderScale);
  t.Field("sliceBorder", &Image::sliceBorder);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Field("envelopeAspect", &Image::envelopeAspect);
  t.Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace kb
