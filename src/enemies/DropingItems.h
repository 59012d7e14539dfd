#pragma once
// Scatters loot: each template is made at this entity's position and flung with a random
// push, then this entity goes (put it on a child of the enemy, so the body stays to fall).

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace kb {

class Template;

class DropingItems : public Component {
 public:
  std::vector<std::shared_ptr<Template>> lootItems;
  /// Drops the loot as soon as the carrier appears: for the pieces a broken crate leaves.
  bool dropOnFirstFrame = false;

  void DropLoot();
  void OnFirstFrame() override;
};

}  // namespace kb
