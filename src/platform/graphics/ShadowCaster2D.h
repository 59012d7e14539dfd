#pragma once
// Marks an entity as casting shadows in the 2D lighting. Shadows are not drawn yet: the
// component keeps its settings as data, so scenes and game code can use it (enemies
// look it up and keep it) and a later light pass can draw them.

#include "platform/core/Component.h"

namespace kb {

class ShadowCaster2D : public Component {
 public:
  bool castsShadows = true;
  bool selfShadows = false;
};

}  // namespace kb
