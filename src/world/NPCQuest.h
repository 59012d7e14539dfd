#pragma once
// Lets a character hand out a quest and check on it. Its operations are meant for event
// hooks in scene data (the end of a dialogue, a button); the registry keeps the state.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Signal.h"

namespace kb {

class NPCQuest : public Component {
 public:
  std::string questName;
  /// Raised when this character starts its quest, and when it sees the quest done.
  Signal<> OnQuestStarted;
  Signal<> OnQuestCompleted;
  /// Scene hook run with OnQuestCompleted: the giver's thanks (a reward of coins, a
  /// jingle, the status display refreshed), once a run even over restarts of the level.
  EventHook onQuestCompleted;

  /// Checks on a quest already given, else gives it.
  void InteractWithQuest();
  /// Gives the quest unless it is already active.
  void StartQuest();
  /// Once the quest's item has completed it, reports that (once per character).
  void CheckQuestCompletion();
  bool IsQuestActive() const;
  bool IsQuestCompleted() const;

 private:
  bool completionReported_ = false;
};

}  // namespace kb
