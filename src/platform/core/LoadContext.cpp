#include "platform/core/LoadContext.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"

namespace kb {

std::string LoadProblem::Text() const {
  std::string text = file;
  std::string place;
  if (!entity.empty()) place += "entity '" + entity + "'";
  if (!templateFile.empty()) place += std::string(place.empty() ? "" : " ") + "(from template " + templateFile + ")";
  if (!component.empty()) place += std::string(place.empty() ? "" : ", ") + "component '" + component + "'";
  if (!field.empty()) place += std::string(place.empty() ? "" : ", ") + "field '" + field + "'";
  if (!place.empty()) text += ": " + place;
  return text + ": " + message;
}

LoadContext::LoadContext(Engine& engine, std::string file_)
    : file(std::move(file_)), engine_(&engine), problems_(std::make_shared<std::vector<LoadProblem>>()) {}

Assets& LoadContext::assets() const { return engine_->assets(); }

void LoadContext::Error(const std::string& message) {
  LoadProblem p{file, entityPath, component, field, message, templateFile};
  Log::Error(p.Text());
  problems_->push_back(std::move(p));
}

void LoadContext::Defer(std::function<void(LoadContext&)> work) {
  deferred_.push_back(Deferred{entityPath, component, field, self, roots, std::move(work)});
}

void LoadContext::AdoptDeferred(LoadContext& nested, const std::vector<Entity*>& newRoots, std::string templateName) {
  if (templateName.empty()) templateName = nested.file;
  for (Deferred& d : nested.deferred_) {
    if (d.roots.empty()) d.roots = newRoots;
    // A reference of the template that this scene does not satisfy (a villager placed
    // without the dialogue panel it names) is the scene's problem: it is reported in this
    // file, at the entity as placed and named here, naming the template it came from.
    auto work = std::move(d.work);
    d.work = [nestedFile = templateName, work = std::move(work)](LoadContext& c) {
      const std::string outerTemplate = c.templateFile;
      const std::string templatePath = c.entityPath;
      c.templateFile = nestedFile;
      if (c.self) c.entityPath = c.self->Path();
      work(c);
      c.templateFile = outerTemplate;
      c.entityPath = templatePath;
    };
    deferred_.push_back(std::move(d));
  }
  nested.deferred_.clear();
}

void LoadContext::RunDeferred() {
  // Deferred work may defer more (rare); run until none is left.
  while (!deferred_.empty()) {
    std::vector<Deferred> work = std::move(deferred_);
    deferred_.clear();
    const auto savedRoots = roots;
    for (Deferred& d : work) {
      entityPath = d.entityPath;
      component = d.component;
      field = d.field;
      self = d.self;
      if (!d.roots.empty()) roots = d.roots;
      d.work(*this);
      roots = savedRoots;
    }
  }
  entityPath.clear();
  component.clear();
  field.clear();
  self = nullptr;
}

Entity* LoadContext::ResolvePath(std::string_view path) const {
  if (path == "." || path == ".." || path.starts_with("./") || path.starts_with("../")) {
    // Relative to the entity being loaded: "." itself, ".." its parent, names its children.
    Entity* e = self;
    while (e && !path.empty()) {
      const size_t slash = path.find('/');
      const std::string_view part = path.substr(0, slash);
      const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      if (part == "..") {
        // Above a root entity lies the scene: the rest names a root and its descendants.
        if (!e->parent()) return rest.empty() ? nullptr : ResolvePath(rest);
        e = e->parent();
      } else if (part != "." && !part.empty()) {
        e = e->FindChild(part);
      }
      path = rest;
    }
    return e;
  }
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (Entity* root : roots) {
    if (!root || root->IsRemoved() || root->name() != first) continue;
    if (slash == std::string_view::npos) return root;
    if (Entity* e = root->FindChild(path.substr(slash + 1))) return e;
  }
  return engine_->FindPath(path);
}

int LoadContext::LayerIndex(std::string_view name) {
  const int index = engine_->project().LayerIndex(name);
  if (index < 0) Error("unknown physics layer '" + std::string(name) + "'");
  return index;
}

std::shared_ptr<DataAsset> LoadContext::LoadDataAsset(const std::string& path, std::string& error) {
  return engine_->assets().GetDataAsset(path, error, this);
}

}  // namespace kb
