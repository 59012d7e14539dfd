#pragma once
// A sign: whatever stands at it (the ninja, an enemy, a thrown shuriken) brings up its
// panel with the sign's text; anything leaving puts it away again.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class Collider;
class Entity;
class TextLabel;

class DirectionalSign : public Component {
 public:
  Ref<TextLabel> signText;
  std::string textToWrite;
  Ref<Entity> canvasObject;

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;
};

}  // namespace kb
