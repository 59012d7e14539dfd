#pragma once
// The thing to fetch: touched by the player while its quest is on, it completes the
// quest and goes. Touched before the quest was given, it stays where it is.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"

namespace kb {

class QuestItem : public Component {
 public:
  std::string questName;
  /// Runs when the item completes its quest, just before it goes (a jingle, sparkles
  /// that stay behind).
  EventHook onCollected;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
