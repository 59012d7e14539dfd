#include "progression/LevelMenu.h"

#include <climits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "progression/LevelScenes.h"

namespace kb {

KB_REFLECT(LevelMenu) {
  t.Field("buttons", &LevelMenu::buttons);
  t.Op("OpenLevel", &LevelMenu::OpenLevel);
  t.Op("StartFirstLevelWithIntro", &LevelMenu::StartFirstLevelWithIntro);
}

void LevelMenu::OnCreate() {
  const int unlocked = engine().store().GetIntWithin(kUnlockedLevelKey, 1, 1, INT_MAX);
  for (size_t i = 1; i < buttons.size(); ++i) {
    Button* button = buttons[i].Get();
    if (!button) continue;
    const int index = static_cast<int>(i);
    button->SetInteractable(index < unlocked);
    button->OnClick().AddListener(this, [this, index] { OpenLevel(index + 1); });
  }
}

// The buttons may outlive the menu (another panel's); they must not call into it then.
void LevelMenu::OnRemove() {
  for (const Ref<Button>& b : buttons)
    if (Button* button = b.Get()) button->OnClick().RemoveListener(this);
}

void LevelMenu::OpenLevel(int levelId) {
  const std::string scene = LevelSceneName(levelId);
  if (engine().project().SceneIndex(scene) < 0) {
    Log::Error("the level select cannot open level " + std::to_string(levelId) + ": there is no scene \"" + scene +
               "\" in the scene list");
    return;
  }
  // Opened from the level-complete screen the game is frozen; like restart and the main
  // menu, a level is never started frozen.
  engine().SetTimeScale(1.0f);
  engine().LoadScene(scene);
}

void LevelMenu::StartFirstLevelWithIntro() {
  engine().SetTimeScale(1.0f);
  engine().LoadScene("Intro");
}

}  // namespace kb
