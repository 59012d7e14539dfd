#pragma once
// `--check`: loads every scene of the scene list, every template and every data asset
// of a content folder and reports each problem with its file, entity, component and
// field.

#include <functional>
#include <string>
#include <vector>

namespace kb {

class Engine;
class ProjectSettings;
struct SceneEntry;

/// A rule of the game about its project settings (the order of its scenes, say), run by
/// the check: it appends one line per problem, starting with `projectFile`.
using ContentRule =
    std::function<void(const std::string& projectFile, const ProjectSettings& project, std::vector<std::string>& problems)>;

/// Adds a rule to every later check; game code registers its rules at start-up
/// (`static const bool registered = RegisterContentRule(...)`). Returns true.
bool RegisterContentRule(ContentRule rule);

/// A rule of the game about one scene of the scene list, run by the check once the scene
/// is loaded and its first frame has run (inactive entities included): it appends one
/// line per problem, starting with the scene's file.
using SceneRule = std::function<void(const SceneEntry& scene, const Engine& engine, std::vector<std::string>& problems)>;

/// Adds a scene rule to every later check, like RegisterContentRule. Returns true.
bool RegisterSceneRule(SceneRule rule);

/// Checks the content folder; appends one line per problem. Returns true when clean.
bool CheckContent(const std::string& contentDir, std::vector<std::string>& problems);

}  // namespace kb
