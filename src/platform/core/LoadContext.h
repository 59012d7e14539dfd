#pragma once
// What the loaders know while they read a scene, a template or a data asset: the file,
// the entity, the component and the field being read. Every problem is reported with
// that place; references to other entities are resolved in a second phase, once the
// whole scene (or template instance) exists.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace kb {

class Engine;
class Entity;
class DataAsset;
class Assets;

struct LoadProblem {
  std::string file;
  std::string entity;
  std::string component;
  std::string field;
  std::string message;
  /// The template whose data the problem lies in, when the entity is a copy of it placed
  /// in `file` (a reference of the template that the scene around it does not satisfy).
  std::string templateFile;
  /// "file: entity 'A/B', component 'C', field 'f': message", with " (from template T)"
  /// after the entity when a placed template copy is at fault.
  std::string Text() const;
};

class LoadContext {
 public:
  LoadContext(Engine& engine, std::string file);

  Engine& engine() const { return *engine_; }
  Assets& assets() const;

  // The place being read; the loaders set these as they go.
  std::string file;
  std::string entityPath;
  std::string component;
  std::string field;
  /// Set while a placed template's references are resolved in the scene that placed it.
  std::string templateFile;
  Entity* self = nullptr;
  /// Where entity paths are looked up: the scene's root entities, or a template
  /// instance's root. Paths that are not found there are looked up in the whole scene.
  std::vector<Entity*> roots;

  /// Reports a problem at the current place (logged as an error and kept in Problems()).
  void Error(const std::string& message);
  const std::vector<LoadProblem>& Problems() const { return *problems_; }
  bool HasProblems() const { return !problems_->empty(); }

  /// Queues work for the resolve phase; the current place is restored when it runs.
  void Defer(std::function<void(LoadContext&)> work);
  /// Runs every deferred step (the loaders call this once everything is created).
  void RunDeferred();
  /// Takes over the deferred steps of a nested load (a template inside a scene); those
  /// that had no lookup roots get `roots`. Their problems name this file and the placed
  /// entity (as the scene calls it), and the template they come from (`templateName`, the
  /// nested file when empty).
  void AdoptDeferred(LoadContext& nested, const std::vector<Entity*>& roots, std::string templateName = {});

  /// The entity named by `path`: "." is the entity being loaded, ".." its parent, "./A/B"
  /// a descendant of it ("../Sibling" and "../.." work too), "A/B" a path from the roots
  /// (then from the whole scene). nullptr if none.
  Entity* ResolvePath(std::string_view path) const;

  /// The index of a physics layer by name, or -1 (reported) when the project has none.
  int LayerIndex(std::string_view name);
  /// Loads (or finds in the cache) a shared data asset.
  std::shared_ptr<DataAsset> LoadDataAsset(const std::string& path, std::string& error);

  /// A shared problem list: copies of a context (for nested loads) report into the same.
  std::shared_ptr<std::vector<LoadProblem>> problemList() const { return problems_; }
  void ShareProblems(std::shared_ptr<std::vector<LoadProblem>> list) { problems_ = std::move(list); }

 private:
  struct Deferred {
    std::string entityPath, component, field;
    Entity* self;
    std::vector<Entity*> roots;
    std::function<void(LoadContext&)> work;
  };
  Engine* engine_;
  std::shared_ptr<std::vector<LoadProblem>> problems_;
  std::vector<Deferred> deferred_;
};

}  // namespace kb
