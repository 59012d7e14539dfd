#pragma once
// The one registry of quest states for the whole run of the program. A quest is known
// by its name only: absent means not started, false started, true completed. Nothing of
// it goes into the store, so quests begin afresh when the game starts again.

#include <map>
#include <set>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class QuestManager : public Component {
 public:
  /// The registry of this run: the first one created, kept across scene loads. Reads as
  /// empty before one exists (and after the program's engine is gone).
  static Ref<QuestManager> Instance;

  std::map<std::string, bool, std::less<>> questStates;
  /// Completed quests whose thanks were paid.
  std::set<std::string, std::less<>> rewardedQuests;

  /// Starts a quest that was never started (logged); a known name changes nothing.
  void StartQuest(std::string questName);
  /// Completes a started quest (logged); anything else changes nothing.
  void CompleteQuest(std::string questName);
  /// True for a started quest, completed ones included, so a character whose quest is
  /// done does not hand it out again.
  bool IsQuestActive(std::string_view questName) const;
  bool IsQuestCompleted(std::string_view questName) const;
  /// True the first time it is asked for a completed quest, false ever after (and for a
  /// quest not completed): a giver's thanks are paid once a run, however often the level
  /// is restarted and the giver sees the quest done again.
  bool TakeReward(std::string_view questName);

  /// A second registry (a level that carries one of its own) goes at once; the first
  /// one stays for the whole run.
  void OnCreate() override;
};

}  // namespace kb
