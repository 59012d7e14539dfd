#pragma once
// What a quest giver says at each stage of its quest: before handing it out, while the
// player is out fetching, and once the item is back. Sets the character's lines as the
// stage changes, starting the talk over at the first line of the new stage.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace kb {

class NPC;
class NPCQuest;

class QuestDialogue : public Component {
 public:
  std::vector<std::string> linesBeforeQuest;
  std::vector<std::string> linesDuringQuest;
  std::vector<std::string> linesAfterQuest;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  enum class Stage { None, Before, During, After };
  Stage CurrentStage() const;
  void Apply(Stage stage);

  NPC* npc_ = nullptr;
  NPCQuest* quest_ = nullptr;
  Stage shown_ = Stage::None;
};

}  // namespace kb
