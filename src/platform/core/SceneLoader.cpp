/*
 * Turns scene JSON into live entities with their components, and reports problems without giving
 * up on the rest of the scene. LoadSceneEntities passes each listed entity through LoadChecked to
 * LoadEntity, which builds it from its own keys or from a template and then recurses into its
 * children. The LoadContext travels along and carries the place to report from (entity path,
 * component, field) and the current entity, so each step must set these before reading and put
 * them back afterwards. Work the context has deferred runs once the whole list is loaded.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"

namespace kb {
namespace {

// Only templates count towards this limit; plain children keep their parent's depth. A scene
// entity starts at 0, so 16 templates can nest inside one another and the seventeenth is refused.
constexpr int kMaxTemplateDepth = 16;

// The place a loader reports from, put back however the element's load ends.
class PlaceGuard {
 public:
  explicit PlaceGuard(LoadContext& ctx)
      : ctx_(ctx), path_(ctx.entityPath), component_(ctx.component), field_(ctx.field), self_(ctx.self) {}
  ~PlaceGuard() {
    ctx_.entityPath = path_;
    ctx_.component = component_;
    ctx_.field = field_;
    ctx_.self = self_;
  }
  PlaceGuard(const PlaceGuard&) = delete;
  PlaceGuard& operator=(const PlaceGuard&) = delete;

 private:
  LoadContext& ctx_;
  std::string path_, component_, field_;
  Entity* self_;
};

// The number of ancestors a child of `parent` would have: 0 for a null parent, 1 for a parent that
// is itself a root.
int Generation(const Entity* parent) {
  int n = 0;
  for (const Entity* e = parent; e; e = e->parent()) ++n;
  return n;
}

// Applies just the keys that are present and leaves the rest of the entity alone, so it works both
// on a new entity and on top of a finished template instance.
bool ReadTransformKeys(Entity& e, const nlohmann::json& j, LoadContext& ctx) {
  bool ok = true;
  // Gives false both for an absent key and for an unreadable value, so callers set the property
  // only after a good read; `ok` drops only in the second case. The codec is picked by the type of
  // the variable passed in.
  auto field = [&](const char* key, auto& value) -> bool {
    auto it = j.find(key);
    if (it == j.end()) return false;
    ctx.field = key;
    const bool read = FieldCodec<std::remove_reference_t<decltype(value)>>::Load(value, *it, ctx);
    ctx.field.clear();
    ok = ok && read;
    return read;
  };
  std::string name;
  if (field("name", name)) e.SetName(name);
  std::string tag;
  if (field("tag", tag)) {
    if (!ctx.engine().project().HasTag(tag)) {
      // The helper has already cleared ctx.field, so it is set again for this report.
      ctx.field = "tag";
      ctx.Error("unknown tag '" + tag + "' (add it to project.json)");
      ctx.field.clear();
    }
    e.SetTag(tag);
  }
  if (auto it = j.find("layer"); it != j.end()) {
    ctx.field = "layer";
    int index = -1;
    std::string why;
    // A layer is given by name or by number. A name that gives a negative index leaves the entity
    // on the layer it had.
    if (it->is_string()) {
      index = ctx.LayerIndex(it->get<std::string>());
      if (index >= 0) e.SetLayer(index);
    } else if (it->is_number() && JsonRead::Int(*it, index, why, 0, 31)) {
      e.SetLayer(index);
    } else {
      ctx.Error("expected a layer name, found " + DescribeJson(*it));
      ok = false;
    }
    ctx.field.clear();
  }
  bool active = true;
  if (field("active", active)) e.SetActive(active);
  Vec2 position;
  if (field("position", position)) e.SetLocalPosition(position);
  float rotation = 0.0f;
  if (field("rotation", rotation)) e.SetLocalRotation(rotation);
  if (auto it = j.find("scale"); it != j.end()) {
    Vec3 scale{1, 1, 1};
    ctx.field = "scale";
    if (FieldCodec<Vec3>::Load(scale, *it, ctx)) {
      // A scale of two numbers is a flat one: [2, 3] becomes (2, 3, 1), whatever the codec left in
      // z.
      if (it->size() == 2) scale.z = 1.0f;
      e.SetLocalScale(scale);
    }
    ctx.field.clear();
  }
  bool keep = false;
  // Only true has an effect; a false beside a template does not undo a "keep" set by the
  // template's own root.
  if (field("keep", keep) && keep) ctx.engine().KeepAcrossLoads(e);
  return ok;
}

}  // namespace

void LoadFields(Object& object, const TypeInfo& info, const nlohmann::json& j, LoadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // These two keys belong to the component entry itself and are handled by the callers.
    if (key == "type" || key == "enabled") continue;
    ctx.field = key;
    // The field may be declared by a base class: cast through the declaring class.
    const FieldInfo* f = nullptr;
    const TypeInfo* owner = &info;
    // The step expression keeps `owner` where it is once a field is found, so after the loop it
    // names the declaring class, whose cast matches the pointer that f->load expects. Without a
    // match it ends as null.
    for (; owner && !f; owner = f ? owner : owner->Base())
      for (const FieldInfo& candidate : owner->fields)
        if (candidate.name == key) f = &candidate;
    if (!f) {
      ctx.Error("unknown field (the class has no field of that name)");
      continue;
    }
    // A failed read does not stop the loop; the remaining keys are still loaded.
    f->load(owner->cast(&object), it.value(), ctx);
  }
  ctx.field.clear();
}

namespace {

// Adds the listed components in order. A bad entry is reported and skipped, so the ones after it
// still load.
void LoadComponents(Engine& engine, Entity& e, const nlohmann::json& list, LoadContext& ctx) {
  (void)engine;
  if (!list.is_array()) {
    ctx.field = "components";
    ctx.Error("expected a list of components");
    ctx.field.clear();
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& cj = list[i];
    ctx.component.clear();
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      ctx.field = "components[" + std::to_string(i) + "]";
      ctx.Error("a component needs a \"type\" naming its class");
      ctx.field.clear();
      continue;
    }
    const std::string type = cj["type"].get<std::string>();
    ctx.component = type;
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    // createComponent is empty for an abstract class or one without a default constructor, even
    // when that class is registered as a component.
    if (!info || !info->isComponent || !info->createComponent) {
      ctx.Error(info ? "this class cannot be used as a component" : "unknown component class");
      ctx.component.clear();
      continue;
    }
    std::unique_ptr<Component> c = info->createComponent();
    if (auto en = cj.find("enabled"); en != cj.end()) {
      if (en->is_boolean()) {
        c->SetEnabled(en->get<bool>());
      } else {
        ctx.field = "enabled";
        ctx.Error("expected true or false, found " + DescribeJson(*en));
        ctx.field.clear();
      }
    }
    // The enabled state is already set at this point. Attach takes over the pointer, so the fields
    // are loaded through the reference it returns.
    Component& attached = e.Attach(std::move(c), info->hooks);
    LoadFields(attached, *info, cj, ctx);
    ctx.component.clear();
  }
}

// Applies {"Type": {...}} and {"Child/Path:Type": {...}} overrides to a template instance.
void ApplyOverrides(Entity& root, const nlohmann::json& overrides, LoadContext& ctx) {
  if (!overrides.is_object()) {
    ctx.field = "overrides";
    ctx.Error("expected an object of component overrides");
    ctx.field.clear();
    return;
  }
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& key = it.key();
    // The last colon splits the key: "Body/Arm:Health" means component Health on the entity at
    // Body/Arm below the root. A key without a colon names a component of the root, so a null
    // target below implies that a colon was found.
    const size_t colon = key.rfind(':');
    Entity* target = &root;
    std::string type = key;
    if (colon != std::string::npos) {
      target = root.FindChild(key.substr(0, colon));
      type = key.substr(colon + 1);
    }
    ctx.component = type;
    if (!target) {
      ctx.field = "overrides";
      ctx.Error("the template has no entity '" + key.substr(0, colon) + "'");
      ctx.field.clear();
      continue;
    }
    Component* c = target->GetComponentByTypeName(type);
    const TypeInfo* info = c ? c->Type() : nullptr;
    if (!c || !info) {
      ctx.field = "overrides";
      ctx.Error("the template's entity '" + target->name() + "' has no component " + type);
      ctx.field.clear();
      continue;
    }
    if (!it.value().is_object()) {
      ctx.field = "overrides";
      ctx.Error("expected an object of field values");
      ctx.field.clear();
      continue;
    }
    // Until here problems are reported at the instance; from here on at the entity being
    // overridden, which also becomes ctx.self while its fields load. Both are put back before the
    // next key.
    const std::string savedPath = ctx.entityPath;
    Entity* savedSelf = ctx.self;
    ctx.entityPath = target->Path();
    ctx.self = target;
    if (auto en = it.value().find("enabled"); en != it.value().end()) {
      if (en->is_boolean()) {
        c->SetEnabled(en->get<bool>());
      } else {
        ctx.field = "enabled";
        ctx.Error("expected true or false, found " + DescribeJson(*en));
        ctx.field.clear();
      }
    }
    LoadFields(*c, *info, it.value(), ctx);
    ctx.entityPath = savedPath;
    ctx.self = savedSelf;
  }
  ctx.component.clear();
}

// A key that LoadEntity learns to read must be listed here too, or it is reported as unknown.
// "note" is accepted, but the loader does nothing with it.
const char* const kEntityKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "keep", "components", "children", "template", "overrides", "note"};

}  // namespace

// Returns the new entity, or null when it could not be made; the reason is then in the context's
// problem list. With a template, the template's root is loaded first by this same function and the
// keys of `j` are applied on top.
Entity* SceneLoader::LoadEntity(Engine& engine, const nlohmann::json& j, Entity* parent, LoadContext& ctx,
                                int depth) {
  // Whatever happens below, the next element is reported at its own place.
  PlaceGuard place(ctx);
  if (!j.is_object()) {
    ctx.Error("an entity must be a JSON object, found " + DescribeJson(j));
    return nullptr;
  }
  // The path of the parent is known already while its children load; it is not rebuilt
  // from the root for every generation.
  const std::string parentPath = !parent ? std::string() : ctx.self == parent ? ctx.entityPath : parent->Path();
  std::string name = "Entity";
  // A name that is not a text is reported with the other entity keys below.
  if (auto n = j.find("name"); n != j.end() && n->is_string()) name = n->get<std::string>();
  // A provisional path for early reports. It is set again once the entity exists, since its final
  // name may differ.
  ctx.entityPath = parentPath.empty() ? name : parentPath + "/" + name;
  // Checked before anything is created, so an entity that is too deep leaves nothing behind.
  if (Generation(parent) >= kMaxEntityDepth) {
    ctx.Error("entities nest more than " + std::to_string(kMaxEntityDepth) +
              " levels deep; this one and its children are left out");
    return nullptr;
  }
  // An unknown key is only reported; the entity still loads.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kEntityKeys) known = known || it.key() == k;
    if (!known) {
      ctx.field = it.key();
      ctx.Error("unknown entity key");
      ctx.field.clear();
    }
  }

  Entity* e = nullptr;
  if (auto t = j.find("template"); t != j.end()) {
    // The early returns below leave this field name set, and `place` restores the old one.
    ctx.field = "template";
    if (depth >= kMaxTemplateDepth) {
      ctx.Error("templates nest too deeply (a template that contains itself?)");
      return nullptr;
    }
    if (!t->is_string()) {
      ctx.Error("expected the content path of a template, found " + DescribeJson(*t));
      return nullptr;
    }
    std::string error;
    auto tmpl = engine.assets().Get<Template>(t->get<std::string>(), &error);
    if (!tmpl) {
      ctx.Error(error);
      return nullptr;
    }
    ctx.field.clear();
    // Problems inside the template are reported against the template's own path but land in the
    // same list. With self set to the parent and entityPath to its path, the nested call can take
    // the parent's path without rebuilding it.
    LoadContext nested(engine, tmpl->path());
    nested.ShareProblems(ctx.problemList());
    nested.self = parent;
    nested.entityPath = parentPath;
    e = LoadEntity(engine, tmpl->root(), parent, nested, depth + 1);
    if (!e) return nullptr;
    // The nested context ends with this block, so its deferred work is handed over to ctx, which
    // runs it at the end of the scene load.
    ctx.AdoptDeferred(nested, {e}, t->get<std::string>());
    ctx.self = e;
    // Runs after the template has loaded, so a position or name given here wins over the
    // template's.
    ReadTransformKeys(*e, j, ctx);
    // An entity without a "name" was provisionally called "Entity", while the template's root may
    // have brought its own name.
    ctx.entityPath = e->Path();
    // Overrides come before the components listed beside the template, so they find only those the
    // template made.
    if (auto o = j.find("overrides"); o != j.end()) ApplyOverrides(*e, *o, ctx);
    // Components listed beside a template are added to its root, after its own.
    if (auto c = j.find("components"); c != j.end()) LoadComponents(engine, *e, *c, ctx);
  } else {
    if (auto o = j.find("overrides"); o != j.end()) {
      ctx.field = "overrides";
      ctx.Error("overrides apply to a template's components, and this entity names no \"template\"");
      ctx.field.clear();
    }
    e = &engine.CreateEntity(name, parent);
    ctx.self = e;
    ReadTransformKeys(*e, j, ctx);
    ctx.entityPath = parentPath.empty() ? e->name() : parentPath + "/" + e->name();
    if (auto c = j.find("components"); c != j.end()) LoadComponents(engine, *e, *c, ctx);
  }

  // For a template instance these children come after the template's own. ctx.self is this entity
  // by now, which lets each child take the parent path from ctx.
  if (auto ch = j.find("children"); ch != j.end()) {
    if (!ch->is_array()) {
      ctx.field = "children";
      ctx.Error("expected a list of entities, found " + DescribeJson(*ch));
      ctx.field.clear();
    } else {
      for (const auto& child : *ch) LoadChecked(engine, child, e, ctx, depth);
    }
  }
  return e;
}

// Wraps each entity separately, so an exception in one does not keep its siblings from loading.
// Both callers ignore a null result and go on with the next element.
Entity* SceneLoader::LoadChecked(Engine& engine, const nlohmann::json& j, Entity* parent, LoadContext& ctx,
                                 int depth) {
  try {
    return LoadEntity(engine, j, parent, ctx, depth);
  } catch (const std::exception& ex) {
    // The checked reads above should leave nothing to catch; if something slips through
    // it is still a reported problem of this element, not the end of the game.
    ctx.Error(std::string("the entity could not be read (") + ex.what() + ")");
    return nullptr;
  }
}

void SceneLoader::LoadSceneEntities(Engine& engine, const nlohmann::json& doc, LoadContext& ctx) {
  if (!doc.is_object() || !doc.contains("entities") || !doc["entities"].is_array()) {
    ctx.Error("a scene file is an object with a list \"entities\"");
    return;
  }
  for (const auto& j : doc["entities"]) LoadChecked(engine, j, nullptr, ctx, 0);
  // The roots are filled in before the deferred work runs. By then the whole list has been gone
  // through, so that work can reach entities that stand later in the file.
  ctx.roots = engine.Roots();
  ctx.RunDeferred();
}

}  // namespace kb
