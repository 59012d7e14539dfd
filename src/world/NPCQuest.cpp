#include "world/NPCQuest.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "world/QuestManager.h"

namespace kb {

KB_REFLECT(NPCQuest) {
  t.Field("questName", &NPCQuest::questName);
  t.Field("onQuestCompleted", &NPCQuest::onQuestCompleted);
  t.Op("InteractWithQuest", &NPCQuest::InteractWithQuest);
  t.Op("StartQuest", &NPCQuest::StartQuest);
  t.Op("CheckQuestCompletion", &NPCQuest::CheckQuestCompletion);
}

bool NPCQuest::IsQuestActive() const {
  const QuestManager* registry = QuestManager::Instance.Get();
  return registry && registry->IsQuestActive(questName);
}

bool NPCQuest::IsQuestCompleted() const {
  const QuestManager* registry = QuestManager::Instance.Get();
  return registry && registry->IsQuestCompleted(questName);
}

void NPCQuest::InteractWithQuest() {
  if (IsQuestActive())
    CheckQuestCompletion();
  else
    StartQuest();
}

void NPCQuest::StartQuest() {
  QuestManager* registry = QuestManager::Instance.Get();
  if (!registry || IsQuestActive()) return;
  registry->StartQuest(questName);
  OnQuestStarted.Invoke();
  Log::Info("Квест начат.");
}

// Talking to the character while the item is still out there must not claim the quest
// done: only a quest its item has completed is reported, and only the first time.
void NPCQuest::CheckQuestCompletion() {
  if (!IsQuestCompleted() || completionReported_) return;
  completionReported_ = true;
  OnQuestCompleted.Invoke();
  // The level may have been restarted since the thanks were paid: they are paid once.
  if (QuestManager* registry = QuestManager::Instance.Get(); registry && registry->TakeReward(questName))
    onQuestCompleted.Invoke();
  Log::Info("Квест выполнен.");
}

}  // namespace kb
