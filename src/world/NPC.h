#pragma once
// A character who talks: while the player stands in its trigger area the dialogue panel
// shows, and E, a gamepad's east button or the panel's next button step through the
// lines, the last one leading back to the first. Leaving hides the panel; the next visit
// starts again at the first line. Several characters may share one panel: whoever the
// player stands by owns it and its next button.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Object.h"

namespace kb {

class AudioClip;
class AudioSource;
class TextLabel;

class NPC : public Component {
 public:
  Ref<Entity> dialogueCanvas;
  Ref<Entity> nextDialogueButton;
  Ref<TextLabel> dialogueText;
  std::vector<std::string> dialogues;
  int currentDialogueIndex = 0;
  bool isPlayerInRange = false;
  /// Who speaks, shown on the panel's name label (optional: panels shared by several
  /// characters say whose lines they are).
  std::string characterName;
  Ref<TextLabel> nameText;
  /// A babble played through the character's own AudioSource as each line shows (one
  /// of them at random, never the same twice running).
  std::vector<std::shared_ptr<AudioClip>> talkClips;
  /// Runs when the player steps on from the last line (a quest giver hands out its
  /// quest here).
  EventHook onDialogueEnd;

  /// Advances to the next line (the first again after the last).
  void DisplayNextDialogue();
  /// The panel's next button.
  void OnNextButtonPressed() { DisplayNextDialogue(); }
  /// Puts the current line on the panel.
  void ShowCurrentLine();
  /// New lines from code (a quest giver's next stage): the talk starts over at the
  /// first of them, on the panel at once if the player is there.
  void SetDialogues(std::vector<std::string> lines);

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 private:
  void PlayerEntered();
  void PlayerLeft();
  void ConnectButton(bool on);
  void ShowNextButton();
  void Babble();

  int playerColliders_ = 0;  // the player's colliders inside the area
  bool padHeld_ = false;     // the gamepad's east button, last frame
  AudioSource* voice_ = nullptr;
  int lastClip_ = -1;
};

}  // namespace kb
