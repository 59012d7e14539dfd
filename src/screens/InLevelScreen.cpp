/*
 * Shared steps behind the in-level screens. A screen calls Cover and Take as it opens, Uncover and
 * Give as it closes; the two small classes remember what they changed, so a repeated or unmatched
 * call does not upset the input hold or the title card. The free functions carry out the buttons'
 * actions and check that the target scene exists before they touch time or the screen.
 */
#include "screens/InLevelScreen.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "screens/DeathScreenManager.h"
#include "screens/LevelCompleteManager.h"
#include "screens/StartGameUIController.h"

namespace kb::screens {

namespace {
constexpr const char* kMainMenuScene = "Main Menu";
}

void PlayerActionsHold::Take(Component& owner) {
  if (held_) return;
  // The flag is set only when a hold was really placed, so without an input system there is
  // nothing to give back later.
  if (InputSystem* input = owner.engine().input) {
    input->HoldActionMaps(kPlayerActionMap);
    held_ = true;
  }
}

void PlayerActionsHold::Give(Component& owner) {
  if (!held_) return;
  // Cleared first, so OnDisable followed by OnRemove releases the maps once.
  held_ = false;
  if (InputSystem* input = owner.engine().input) input->ReleaseActionMaps(kPlayerActionMap);
}

// A scene that unloads with a screen open closes it too: its in-game UI is then on its
// way out and is left as it is.
void ShowInGameUI(const Ref<Entity>& inGameUI, bool shown) {
  if (Entity* ui = inGameUI.Get(); ui && !ui->IsRemoved()) ui->SetActive(shown);
}

void LevelUiCover::Cover(Component& owner, const Ref<Entity>& inGameUI) {
  // The state is recorded on the first call only; a second Cover would find the UI already hidden
  // and store that as its earlier state.
  if (!covering_) {
    covering_ = true;
    const Entity* ui = inGameUI.Get();
    uiWasShown_ = ui && ui->activeSelf();
    card_ = owner.engine().FindFirst<StartGameUIController>();
    if (StartGameUIController* card = card_.Get()) card->SetCoveredByScreen(true);
  }
  ShowInGameUI(inGameUI, false);
}

void LevelUiCover::Uncover(const Ref<Entity>& inGameUI) {
  bool leftToCard = false;
  if (covering_) {
    covering_ = false;
    if (StartGameUIController* card = card_.Get()) {
      card->SetCoveredByScreen(false);
      // The UI stays hidden only if it was hidden before the screen opened and the card still
      // holds it. If it was visible at Cover, it comes back whatever the card says.
      leftToCard = !uiWasShown_ && card->HoldsInGameUi(inGameUI.Get());
    }
    card_ = nullptr;
  }
  if (!leftToCard) ShowInGameUI(inGameUI, true);
}

void PlayOpeningSound(const Ref<AudioSource>& enableSFX) {
  if (AudioSource* sfx = enableSFX.Get()) sfx->Play();
}

void RestartLevel(Component& owner, const Ref<Entity>& screen) {
  Engine& engine = owner.engine();
  // A negative index means there is nothing to reload, so the function returns with the screen
  // open and time unchanged.
  const int index = engine.ActiveSceneIndex();
  if (index < 0) {
    Log::Error("cannot restart \"" + engine.ActiveSceneName() + "\": it is not in the project's scene list");
    return;
  }
  engine.SetTimeScale(1.0f);
  if (Entity* s = screen.Get()) s->SetActive(false);
  engine.LoadScene(index);
}

void LoadMainMenu(Component& owner, const Ref<Entity>& screen) {
  Engine& engine = owner.engine();
  // Without a main menu the screen stays open rather than letting the level run on.
  if (engine.project().SceneIndex(kMainMenuScene) < 0) {
    Log::Error(std::string("cannot go to the main menu: the project has no scene \"") + kMainMenuScene + "\"");
    return;
  }
  engine.SetTimeScale(1.0f);
  if (Entity* s = screen.Get()) s->SetActive(false);
  engine.LoadScene(kMainMenuScene);
}

void QuitGame(Component& owner) {
  Engine& engine = owner.engine();
  // A failed save is logged but does not keep the player from quitting.
  if (!engine.store().Flush()) Log::Error("quitting: the progress could not be saved");
  engine.Quit();
}

bool EndScreenShown(Component& owner) {
  const Engine& engine = owner.engine();
  return engine.FindFirst<DeathScreenManager>() != nullptr || engine.FindFirst<LevelCompleteManager>() != nullptr;
}

}  // namespace kb::screens
