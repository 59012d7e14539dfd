#include "progression/LevelScenes.h"

#include <vector>

#include "platform/app/ContentCheck.h"
#include "platform/core/ProjectSettings.h"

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

}  // namespace
}  // namespace kb
