#pragma once
// The thing to fetch: touched by the player while its quest is on, it completes the
// quest and goes. Touched before the quest was given, it stays where it is.

#include <string>

#include "platform/core/Component.h"

namespace kb {

class QuestItem : public Component {
 public:
  std::string questName;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
