/*
 * Runs a dialogue panel from trigger contacts and key presses. Entering the area shows the panel,
 * connects its next button and puts up the current line; leaving undoes this and rewinds the talk.
 * Keyboard, gamepad and button all end in DisplayNextDialogue, which moves the index that
 * ShowCurrentLine reads. The count of player colliders inside decides when a visit begins and
 * ends.
 */
#include "world/NPC.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace kb {

KB_REFLECT(NPC) {
  t.Field("dialogueCanvas", &NPC::dialogueCanvas);
  t.Field("nextDialogueButton", &NPC::nextDialogueButton);
  t.Field("dialogueText", &NPC::dialogueText);
  t.Field("dialogues", &NPC::dialogues);
  t.Field("currentDialogueIndex", &NPC::currentDialogueIndex);
  t.Field("characterName", &NPC::characterName);
  t.Field("nameText", &NPC::nameText);
  t.Field("talkClips", &NPC::talkClips);
  t.Field("onDialogueEnd", &NPC::onDialogueEnd);
  t.Op("DisplayNextDialogue", &NPC::DisplayNextDialogue);
  t.Op("OnNextButtonPressed", &NPC::OnNextButtonPressed);
  t.Op("ShowCurrentLine", &NPC::ShowCurrentLine);
}

void NPC::OnFirstFrame() {
  voice_ = GetComponent<AudioSource>();
  if (Entity* canvas = dialogueCanvas.Get()) canvas->SetActive(false);
}

void NPC::OnFrame() {
  const InputSystem* input = engine().input;
  if (!input) return;
  const bool padDown = input->devices().PadButton(GamepadButton::East) > 0.5f;
  const bool padPressed = padDown && !padHeld_;
  // Updated before the time check below, so a button pressed while time stands still and held
  // until it resumes does not count as a new press.
  padHeld_ = padDown;
  // Behind an open screen (time stands still) the keys belong to that screen.
  if (engine().timeScale() <= 0.0f) return;
  if (isPlayerInRange && (input->GetKeyDown(KeyCode::E) || padPressed)) DisplayNextDialogue();
}

void NPC::OnTriggerEnter(Collider& other) {
  if (!other.entity().CompareTag("Player")) return;
  // Only the first collider in opens the panel and only the last one out closes it: with two, the
  // count goes 0, 1, 2, 1, 0 and the panel changes twice.
  if (playerColliders_++ == 0) PlayerEntered();
}

void NPC::OnTriggerLeave(Collider& other) {
  if (!other.entity().CompareTag("Player") || playerColliders_ == 0) return;
  if (--playerColliders_ == 0) PlayerLeft();
}

// A character switched off with the player beside it takes its panel away with it.
void NPC::OnDisable() {
  // The count is cleared as well, so a leave event that still arrives finds zero in OnTriggerLeave
  // and is ignored instead of taking it negative.
  if (playerColliders_ > 0) PlayerLeft();
  playerColliders_ = 0;
}

void NPC::PlayerEntered() {
  isPlayerInRange = true;
  if (Entity* canvas = dialogueCanvas.Get()) canvas->SetActive(true);
  if (TextLabel* name = nameText.Get()) name->SetText(characterName);
  ShowNextButton();
  ConnectButton(true);
  ShowCurrentLine();
  Babble();
}

// The panel may be shared: a one-line character must not show the button a longer talk
// left on it.
void NPC::ShowNextButton() {
  if (Entity* button = nextDialogueButton.Get()) button->SetActive(dialogues.size() > 1);
}

void NPC::SetDialogues(std::vector<std::string> lines) {
  dialogues = std::move(lines);
  // Rewound before anything is shown, since the old index may lie beyond the end of the new lines.
  currentDialogueIndex = 0;
  if (!isPlayerInRange) return;
  ShowNextButton();
  ShowCurrentLine();
}

void NPC::PlayerLeft() {
  isPlayerInRange = false;
  ConnectButton(false);
  if (Entity* canvas = dialogueCanvas.Get()) canvas->SetActive(false);
  currentDialogueIndex = 0;
}

void NPC::ConnectButton(bool on) {
  Entity* entity = nextDialogueButton.Get();
  Button* button = entity ? entity->GetComponent<Button>() : nullptr;
  if (!button) return;
  // Removing first keeps this character to a single listener; with two, one press would skip a
  // line.
  button->OnClick().RemoveListener(this);
  if (on) button->OnClick().AddListener(this, [this] { OnNextButtonPressed(); });
}

void NPC::ShowCurrentLine() {
  if (dialogues.empty()) return;
  // A start index beyond the lines (scene data) begins at the first one.
  if (currentDialogueIndex < 0 || currentDialogueIndex >= static_cast<int>(dialogues.size())) currentDialogueIndex = 0;
  if (TextLabel* text = dialogueText.Get()) text->SetText(dialogues[static_cast<size_t>(currentDialogueIndex)]);
}

void NPC::DisplayNextDialogue() {
  if (dialogues.empty()) return;
  ++currentDialogueIndex;
  // With three lines, stepping on from index 2 gives 3, which wraps to 0. With a single line every
  // step wraps, so the end hook runs each time. The hook comes last, after the first line is back
  // on the panel, so lines it sets are not overwritten here.
  const bool wrapped = currentDialogueIndex >= static_cast<int>(dialogues.size()) || currentDialogueIndex < 0;
  if (wrapped) currentDialogueIndex = 0;
  ShowCurrentLine();
  Babble();
  if (wrapped) onDialogueEnd.Invoke();
}

void NPC::Babble() {
  if (!voice_ || talkClips.empty() || dialogues.empty()) return;
  const int count = static_cast<int>(talkClips.size());
  int pick = engine().random().Range(0, count);
  // A repeat moves on to the next clip: with three clips and 2 drawn twice running, (2 + 1) % 3
  // plays clip 0. A lone clip has to repeat.
  if (count > 1 && pick == lastClip_) pick = (pick + 1) % count;
  lastClip_ = pick;
  if (const auto& clip = talkClips[static_cast<size_t>(pick)]) voice_->PlayOneShot(clip);
}

}  // namespace kb
