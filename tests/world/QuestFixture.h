/*
 * Loads one scene whose parts are joined by entity name, then drives it frame by frame for the
 * tests. Going past the character's last line runs the giver's InteractWithQuest, and the hooks of
 * the giver and the item start quests called "Thanks" and "Jingle", so a test learns that a hook
 * ran by asking the registry for that name. Moves and key presses step the game before they
 * return, so their effect can be checked at once.
 */
#pragma once
// A headless scene for the talking and fetching parts: a dialogue panel (text, next
// button), a quest giver with its trigger area, the quest item, the registry and a
// stand-in for the player (a floating box tagged "Player") that tests move around.

#include <string>

#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "support/TestGame.h"
#include "world/NPC.h"
#include "world/NPCQuest.h"
#include "world/QuestItem.h"
#include "world/QuestManager.h"

namespace kb::test {

// The giver's trigger spans x from -1.5 to 1.5 and the charm's from 9.5 to 10.5, so the 0.6 wide
// walker touches at most one of them at each of these spots.
inline constexpr Vec2 kAway{-20.0f, 0.0f};
inline constexpr Vec2 kAtCharacter{0.0f, 0.0f};
inline constexpr Vec2 kAtItem{10.0f, 0.0f};

/// The scene; `lines` is the JSON array of the character's lines.
inline std::string QuestScene(const std::string& lines) {
  // The raw strings need the delimiter j: "(none)" holds a parenthesis followed by a quote, which
  // would end a plain raw string.
  return R"j({"entities": [
    {"name": "Quest Manager", "components": [{"type": "QuestManager"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "children": [
        {"name": "Text", "components": [{"type": "TextLabel", "text": "(none)"}]},
        {"name": "Next", "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
    {"name": "Giver", "position": [0, 0], "components": [
      {"type": "BoxCollider", "size": [3, 3], "isTrigger": true},
      {"type": "NPC", "dialogueCanvas": "Canvas/Panel", "nextDialogueButton": "Canvas/Panel/Next",
       "dialogueText": "Canvas/Panel/Text", "dialogues": )j" + lines + R"j(,
       "onDialogueEnd": [{"entity": "Giver", "component": "NPCQuest", "op": "InteractWithQuest"}]},
      {"type": "NPCQuest", "questName": "Lost Charm",
       "onQuestCompleted": [{"entity": "Quest Manager", "component": "QuestManager", "op": "StartQuest", "arg": "Thanks"}]}]},
    {"name": "Charm", "position": [10, 0], "components": [
      {"type": "BoxCollider", "size": [1, 1], "isTrigger": true},
      {"type": "QuestItem", "questName": "Lost Charm",
       "onCollected": [{"entity": "Quest Manager", "component": "QuestManager", "op": "StartQuest", "arg": "Jingle"}]}]},
    {"name": "Walker", "tag": "Player", "position": [-20, 0], "components": [
      {"type": "PhysicsBody", "gravityScale": 0},
      {"type": "BoxCollider", "size": [0.6, 1.2]}]}
  ]})j";
}

class QuestGame {
 public:
  explicit QuestGame(const std::string& lines = R"(["first", "second", "third"])") {
    game.LoadScene(QuestScene(lines));
    npc = game.Find("Giver")->GetComponent<NPC>();
    quest = game.Find("Giver")->GetComponent<NPCQuest>();
    text = game.Find("Text")->GetComponent<TextLabel>();
    button = game.Find("Next")->GetComponent<Button>();
    game.Step(2);
  }

  // The walker is looked up on each call, so this still works after a test loads another scene;
  // the pointers stored below belong to the first scene.
  void MoveTo(Vec2 p) {
    game.Find("Walker")->GetComponent<PhysicsBody>()->SetPosition(p);
    game.Step(2);
  }
  // Press and release fall in separate frames, so calling this again counts as a new press.
  void PressE() {
    game->input->QueueEvent(InputEvent::Key(KeyCode::E, true));
    game.Step();
    game->input->QueueEvent(InputEvent::Key(KeyCode::E, false));
    game.Step();
  }
  bool PanelShown() { return game.Find("Panel")->activeSelf(); }
  // Asks for the state in the hierarchy, so a button that is switched on inside a hidden panel
  // counts as not shown.
  bool NextShown() { return game.Find("Next")->ActiveInHierarchy(); }
  QuestManager& Registry() { return *QuestManager::Instance; }

  TestGame game;
  NPC* npc = nullptr;
  NPCQuest* quest = nullptr;
  TextLabel* text = nullptr;
  Button* button = nullptr;
};

}  // namespace kb::test
