/*
 * Keeps quest progress in a map from name to a completed flag, with a separate set of the quests
 * already rewarded. A quest only moves forward, from absent to started to completed to rewarded,
 * and a call that comes out of order or twice is ignored.
 */
#include "world/QuestManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace kb {

Ref<QuestManager> QuestManager::Instance;

KB_REFLECT(QuestManager) {
  t.Op("StartQuest", &QuestManager::StartQuest);
  t.Op("CompleteQuest", &QuestManager::CompleteQuest);
}

void QuestManager::OnCreate() {
  // A later registry removes its whole entity and leaves Instance alone, so the progress gathered
  // so far stays in use.
  if (QuestManager* existing = Instance.Get(); existing && existing != this) {
    engine().Remove(entity());
    return;
  }
  Instance = this;
  engine().KeepAcrossLoads(entity());
}

void QuestManager::StartQuest(std::string questName) {
  if (questStates.contains(questName)) return;
  // Logged before the emplace, which moves the name away.
  Log::Info("Quest '" + questName + "' started.");
  questStates.emplace(std::move(questName), false);
}

void QuestManager::CompleteQuest(std::string questName) {
  auto it = questStates.find(questName);
  if (it == questStates.end() || it->second) return;
  it->second = true;
  Log::Info("Quest '" + questName + "' completed.");
}

bool QuestManager::IsQuestActive(std::string_view questName) const { return questStates.contains(questName); }

bool QuestManager::IsQuestCompleted(std::string_view questName) const {
  auto it = questStates.find(questName);
  return it != questStates.end() && it->second;
}

bool QuestManager::TakeReward(std::string_view questName) {
  if (!IsQuestCompleted(questName) || rewardedQuests.contains(questName)) return false;
  rewardedQuests.emplace(questName);
  return true;
}

}  // namespace kb
