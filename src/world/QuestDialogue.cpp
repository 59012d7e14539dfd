/*
 * Polls the quest's state each frame and hands the character a new set of lines when the stage
 * differs from the one last applied. Both components are looked up on the entity itself, on the
 * first frame.
 */
#include "world/QuestDialogue.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "world/NPC.h"
#include "world/NPCQuest.h"

namespace kb {

KB_REFLECT(QuestDialogue) {
  t.Field("linesBeforeQuest", &QuestDialogue::linesBeforeQuest);
  t.Field("linesDuringQuest", &QuestDialogue::linesDuringQuest);
  t.Field("linesAfterQuest", &QuestDialogue::linesAfterQuest);
}

void QuestDialogue::OnFirstFrame() {
  npc_ = GetComponent<NPC>();
  quest_ = GetComponent<NPCQuest>();
  Apply(CurrentStage());
}

void QuestDialogue::OnFrame() {
  const Stage stage = CurrentStage();
  if (stage != shown_) Apply(stage);
}

QuestDialogue::Stage QuestDialogue::CurrentStage() const {
  if (!quest_) return Stage::Before;
  // Tested first because a completed quest also counts as active.
  if (quest_->IsQuestCompleted()) return Stage::After;
  return quest_->IsQuestActive() ? Stage::During : Stage::Before;
}

void QuestDialogue::Apply(Stage stage) {
  // Recorded before the early returns, so a stage without lines is not applied again every frame.
  shown_ = stage;
  if (!npc_) return;
  const std::vector<std::string>& lines =
      stage == Stage::After ? linesAfterQuest : stage == Stage::During ? linesDuringQuest : linesBeforeQuest;
  if (lines.empty()) return;  // a stage without lines of its own keeps the last ones
  npc_->SetDialogues(lines);
}

}  // namespace kb
