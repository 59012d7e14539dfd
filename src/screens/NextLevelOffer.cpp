/*
 * One lookup, from the active scene's name to the following level's number, serves two moments:
 * creation checks the button's binding against it, and each enabling shows or hides the button by
 * it.
 */
#include "screens/NextLevelOffer.h"

#include <variant>

#include "platform/core/Engine.h"
#include "platform/core/EventHook.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "progression/LevelScenes.h"

namespace kb {

KB_REFLECT(NextLevelOffer) { t.Field("nextLevelButton", &NextLevelOffer::nextLevelButton); }

int NextLevelOffer::NextLevel() const {
  const int level = LevelNumberOfScene(engine().ActiveSceneName());
  if (level <= 0) return 0;
  // In level 3 this gives 4 if the project lists that scene, otherwise 0. A scene that is not a
  // numbered level has already returned 0.
  return engine().project().SceneIndex(LevelSceneName(level + 1)) >= 0 ? level + 1 : 0;
}

void NextLevelOffer::OnCreate() {
  const Button* button = nextLevelButton.Get();
  const int next = NextLevel();
  if (!button || next == 0) return;
  for (const EventCall& call : button->onClick.calls) {
    if (call.component != "LevelMenu" || call.op != "OpenLevel") continue;
    // Null when the argument is not an int, so such a binding does not count as a match.
    const int* level = std::get_if<int>(&call.arg);
    // One matching call is enough; other calls on the button are not examined further.
    if (level && *level == next) return;
  }
  Log::Error("scene \"" + engine().ActiveSceneName() + "\": entity '" + button->entity().Path() +
             "', component 'Button', field 'onClick': the next-level button must call LevelMenu.OpenLevel with " +
             std::to_string(next));
}

void NextLevelOffer::OnEnable() {
  if (Button* button = nextLevelButton.Get()) button->entity().SetActive(NextLevel() != 0);
}

}  // namespace kb
