#include "progression/LevelScenes.h"

#include <vector>

#include "platform/app/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "progression/FinishingLevel.h"

namespace kb {

std::string LevelSceneName(int level) { return "Level " + std::to_string(level); }

int LevelNumberOfScene(std::string_view sceneName) {
  constexpr std::string_view prefix = "Level ";
  if (sceneName.size() <= prefix.size() || sceneName.substr(0, prefix.size()) != prefix) return 0;
  const std::string_view digits = sceneName.substr(prefix.size());
  if (digits.size() > 9 || digits.front() == '0') return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

namespace {

// The content check: every "Level N" at index N. A level elsewhere would unlock the
// wrong level when it is finished.
const bool kLevelOrderRule = RegisterContentRule([](const std::string& projectFile, const ProjectSettings& project,
                                                    std::vector<std::string>& problems) {
  for (size_t i = 0; i < project.scenes.size(); ++i) {
    const std::string& name = project.scenes[i].name;
    const int level = LevelNumberOfScene(name);
    if (level > 0 && static_cast<size_t>(level) != i)
      problems.push_back(projectFile + ": the scene \"" + name + "\" stands at index " + std::to_string(i) +
                         " of the scene list; level " + std::to_string(level) + " must stand at index " +
                         std::to_string(level));
  }
});

// The content check: every level has what a player needs to play it through, die and
// come back, pause and finish. Most parts come with the shared templates; a level that
// forgets one would load and look fine until the player needs it.
const bool kLevelPartsRule = RegisterSceneRule([](const SceneEntry& scene, const Engine& engine,
                                                  std::vector<std::string>& problems) {
  if (LevelNumberOfScene(scene.name) <= 0) return;
  auto missing = [&](const std::string& what) {
    problems.push_back(scene.file + ": the level \"" + scene.name + "\" has no " + what);
  };
  auto has = [&](std::string_view type) { return engine.FindFirstByTypeName(type, true) != nullptr; };

  if (!has("PlayerMovement")) missing("player (an entity with PlayerMovement: templates/player.json)");
  const std::vector<FinishingLevel*> exits = engine.FindAll<FinishingLevel>(true);
  if (exits.empty()) missing("exit (an entity with FinishingLevel)");
  if (!has("CheckpointManager")) missing("checkpoint manager (an entity with CheckpointManager)");
  if (!has("Checkpoint")) missing("checkpoint (templates/checkpoint.json)");
  if (!has("PlayerConfiguration"))
    missing("player configuration (an entity with PlayerConfiguration, the switch that freezes and releases the ninja)");
  if (!has("PauseGameManager")) missing("pause screen (PauseGameManager: templates/level_screens.json)");
  if (!has("PlayerDeathUI")) missing("death screen (PlayerDeathUI: templates/level_screens.json)");
  bool completeScreen = false;
  for (const FinishingLevel* exit : exits) completeScreen = completeScreen || exit->levelCompleteWindow.Get();
  if (!exits.empty() && !completeScreen)
    missing("level complete screen (no FinishingLevel names a levelCompleteWindow that is in the scene)");
  if (!has("PlayerStatusUI")) missing("status display (PlayerStatusUI: templates/in_game_ui.json)");
  if (!has("AudioManager")) missing("AudioManager (templates/level_audio.json)");
});

}  // namespace
}  // namespace kb
