/*
 * Validates a content folder by really loading it. Headless engines are built on the folder: one
 * per scene that is loaded and stepped a single frame, and one shared by the project rules, the
 * templates and the data assets. Problems arrive by two ways, pushed straight into the list by the
 * checks and registered rules, or logged as errors that a capture collects and appends at the end.
 * The rules sit in two process-wide lists, which must be filled before a check runs to count in
 * it.
 */
#include "platform/app/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {
namespace fs = std::filesystem;

namespace {

// Content files below `folder` with the ending `.json`, as content paths, sorted.
std::vector<std::string> JsonFiles(const std::string& contentDir, const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path root = fs::path(contentDir) / folder;
  // A folder that does not exist gives an empty list, not a problem.
  if (!fs::is_directory(root, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file() && it->path().extension() == ".json")
      out.push_back(fs::relative(it->path(), contentDir).generic_string());
  }
  // Directory iteration has no set order; sorting keeps reports comparable between runs.
  std::sort(out.begin(), out.end());
  return out;
}

// The list is a local static, built on first use, so a static initialiser in another source file
// can register a rule whatever the initialisation order.
std::vector<ContentRule>& Rules() {
  static std::vector<ContentRule> rules;
  return rules;
}

std::vector<SceneRule>& SceneRules() {
  static std::vector<SceneRule> rules;
  return rules;
}

}  // namespace

bool RegisterSceneRule(SceneRule rule) {
  SceneRules().push_back(std::move(rule));
  return true;
}

bool RegisterContentRule(ContentRule rule) {
  Rules().push_back(std::move(rule));
  return true;
}

bool CheckContent(const std::string& contentDir, std::vector<std::string>& problems) {
  // The caller's list may already hold entries, so the result compares sizes: 3 before and 3 after
  // still counts as passed.
  const size_t before = problems.size();
  // Every error line written while checking is a problem (project settings, assets...).
  LogCapture capture;
  // Every image is decoded as it loads, so a broken one is a problem here, not in play.
  SpriteSheet::DecodeImagesOnLoad(true);
  // Runs on every way out, exceptions included, and sets the switch to false whatever it was
  // before.
  struct Restore {
    ~Restore() { SpriteSheet::DecodeImagesOnLoad(false); }
  } restore;
  Options options;
  options.headless = true;

  auto newEngine = [&]() {
    EngineConfig config;
    config.contentDir = contentDir;
    config.headless = true;
    auto engine = std::make_unique<Engine>(config);
    InstallServices(*engine, options);
    return engine;
  };

  {
    auto engine = newEngine();
    if (engine->project().scenes.empty()) problems.push_back(contentDir + "/project.json: the scene list is empty");
    for (const ContentRule& rule : Rules()) rule(contentDir + "/project.json", engine->project(), problems);
    for (const SceneEntry& scene : engine->project().scenes) {
      if (!engine->assets().Exists(scene.file)) {
        problems.push_back(contentDir + "/project.json: the scene \"" + scene.name + "\" names a missing file " +
                           scene.file);
        continue;
      }
      // Each scene gets an engine of its own, so entities left by one scene cannot affect the
      // next.
      auto sceneEngine = newEngine();
      const bool loaded = sceneEngine->LoadSceneNow(scene.name);
      // One frame runs the first-frame hooks too, where components find their partners.
      sceneEngine->RunFrame(1.0f / 60.0f);
      if (loaded)
        for (const SceneRule& rule : SceneRules()) rule(scene, *sceneEngine, problems);
    }
    for (const std::string& path : JsonFiles(contentDir, "templates")) {
      std::string error;
      auto tmpl = engine->assets().Get<Template>(path, &error);
      if (!tmpl) continue;  // reported through the log
      engine->Instantiate(*tmpl, {0, 0});
    }
    for (const std::string& path : JsonFiles(contentDir, "data")) {
      std::string error;
      // Logged instead of pushed, so that the loop over captured lines below adds it once.
      if (!engine->assets().GetDataAsset(path, error)) Log::Error(error);
    }
  }
  // The shared engine is gone by now, so errors logged during its teardown count too; lower levels
  // do not fail the check.
  for (const LogLine& line : capture.Lines())
    if (line.level == LogLevel::Error) problems.push_back(line.text);
  return problems.size() == before;
}

}  // namespace kb
