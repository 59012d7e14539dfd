/*
 * Turns the saved highest unlocked level into the set of chapter buttons that can be pressed,
 * logging a levelsPerChapter below 1 at creation and substituting 1 for it on the first frame.
 */
#include "progression/ChaptersMenu.h"

#include <climits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "progression/LevelScenes.h"

namespace kb {

KB_REFLECT(ChaptersMenu) {
  t.Field("chapterButtons", &ChaptersMenu::chapterButtons);
  t.Field("levelsPerChapter", &ChaptersMenu::levelsPerChapter);
}

// Reported as the menu loads, so a chapter select that starts hidden is caught by the
// content check too.
void ChaptersMenu::OnCreate() {
  if (levelsPerChapter > 0) return;
  const int scene = engine().ActiveSceneIndex();
  // A negative index has no entry in the scene list, so the scene's name stands in for its file.
  const std::string file = scene >= 0 ? engine().project().scenes[static_cast<size_t>(scene)].file
                                      : engine().ActiveSceneName();
  Log::Error(file + ": entity '" + entity().Path() + "', component 'ChaptersMenu', field 'levelsPerChapter': " +
             std::to_string(levelsPerChapter) + " is not a positive number of levels; taken as 1");
}

void ChaptersMenu::OnFirstFrame() {
  const int perChapter = levelsPerChapter > 0 ? levelsPerChapter : 1;
  const int unlocked = engine().store().GetIntWithin(kUnlockedLevelKey, 1, 1, INT_MAX);
  // Levels count from 1 and chapters from 0, hence the minus one: with 10 per chapter, level 10
  // gives 9 / 10 = 0 and level 11 gives 10 / 10 = 1, which opens the second button.
  const int lastOpen = (unlocked - 1) / perChapter;
  for (size_t i = 0; i < chapterButtons.size(); ++i)
    if (Button* button = chapterButtons[i].Get()) button->SetInteractable(static_cast<int>(i) <= lastOpen);
}

}  // namespace kb
