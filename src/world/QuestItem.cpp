#include "world/QuestItem.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "world/QuestManager.h"

namespace kb {

KB_REFLECT(QuestItem) {
  t.Field("questName", &QuestItem::questName);
  t.Field("onCollected", &QuestItem::onCollected);
}

// The quest remembers the fetch across level loads; the item must not invite a second
// one (it could not pay again anyway). Its collected hook is not run again either.
void QuestItem::OnFirstFrame() {
  const QuestManager* registry = QuestManager::Instance.Get();
  if (registry && registry->IsQuestCompleted(questName)) entity().SetActive(false);
}

void QuestItem::OnTriggerEnter(Collider& other) {
  QuestManager* registry = QuestManager::Instance.Get();
  if (!registry || !other.entity().CompareTag("Player") || !registry->IsQuestActive(questName)) return;
  registry->CompleteQuest(questName);
  onCollected.Invoke();
  entity().SetActive(false);
}

}  // namespace kb
