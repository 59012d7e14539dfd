#pragma once
// The thing to fetch: touched by the player while its quest is on, it completes the
// quest and goes. Touched before the quest was given, it stays where it is. Once its
// quest is done it has been fetched for the whole run: a restarted or revisited level
// does not lay it out again.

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

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
