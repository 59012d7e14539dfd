/*
 * Creates and removes entities and components, loads scenes and drives each frame. A new component
 * is created and enabled at once, or waits in the innermost open batch until CommitBatch. Removal
 * only sets flags and fills queues; FlushRemovals later runs the hooks and destroys the objects,
 * because the hook lists hold raw pointers to components that their entities own. RunFrame
 * advances the clock, calls services and component hooks in a fixed order, and leaves removals and
 * a requested scene change to EndOfFrame.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Template.h"

namespace kb {

namespace {
constexpr float kMaxFrameSeconds = 0.25f;  // a long stall is not a long jump in time
}

// The parameter is moved from first, so the later initialisers must read config_, which is
// declared ahead of random_ and assets_ for that reason to hold.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), assets_(*this, config_.contentDir) {
  if (config_.dataDir.empty()) {
    store_ = std::make_unique<Store>();
  } else {
    // The error_code overload reports a folder that cannot be made through ec instead of throwing
    // out of the constructor.
    std::error_code ec;
    std::filesystem::create_directories(config_.dataDir, ec);
    store_ = std::make_unique<Store>((std::filesystem::path(config_.dataDir) / "store.json").string());
  }
  if (!config_.contentDir.empty()) {
    std::string error;
    nlohmann::json doc;
    if (!assets_.ReadJson("project.json", doc, error)) {
      Log::Error("project settings: " + error);
    } else {
      std::vector<std::string> errors;
      project_.Parse(doc, assets_.Resolve("project.json"), errors);
      for (const std::string& e : errors) Log::Error(e);
    }
  }
  // Copied after the parse so that a value from project.json counts; without a readable file
  // project_ keeps its defaults.
  time_.fixedDeltaTime = project_.fixedTimeStep;
}

Engine::~Engine() {
  // Scene entities first (their hooks may still use services), then the services.
  for (auto& e : entities_) {
    if (!e->removed_) MarkRemoved(*e);
  }
  // Runs OnDisable and OnRemove while routines_ and services_ are still filled.
  FlushRemovals();
  routines_.Clear();
  services_.clear();
}

EngineService& Engine::AddService(std::unique_ptr<EngineService> service) {
  services_.push_back(std::move(service));
  return *services_.back();
}

// ---- entities and components ---------------------------------------------------------

Entity& Engine::CreateEntity(std::string name, Entity* parent) {
  // Each entity is allocated on its own, so pointers and references to it survive when entities_
  // grows.
  entities_.push_back(std::make_unique<Entity>(*this, std::move(name)));
  Entity& e = *entities_.back();
  // The flag keeps SetParent from sending activation changes until CommitBatch clears it.
  if (!batches_.empty()) {
    e.inBatch_ = true;
    batches_.back().entities.push_back(&e);
  }
  if (parent) {
    e.parent_ = parent;
    parent->children_.push_back(&e);
  }
  return e;
}

// Called by Entity::Attach once the component is owned by its entity. With a batch open no hook
// runs here, so a loader can finish building the tree first.
void Engine::OnComponentAttached(Component& c) {
  if (!batches_.empty()) {
    batches_.back().components.push_back(&c);
    return;
  }
  CreateComponentNow(c);
  // Tested after OnCreate because that hook may have disabled, deactivated or removed the
  // component.
  if (c.enabled_ && c.entity_->ActiveInHierarchy() && !c.removed_) MakeLive(c);
}

void Engine::CreateComponentNow(Component& c) {
  if (c.created_) return;
  // Set before OnCreate so that a nested call cannot put the component into the lists twice.
  c.created_ = true;
  if (c.hooks_ & kHookFrame) frameList_.push_back(&c);
  if (c.hooks_ & kHookPhysicsStep) physicsList_.push_back(&c);
  if (c.hooks_ & kHookLateFrame) lateList_.push_back(&c);
  // Every component queues here, even one without a first-frame hook: DispatchList skips it until
  // RunFirstFrameHooks has set started_.
  startQueue_.push_back(&c);
  c.OnCreate();
}

// Batches form a stack, so a template instantiated while another load is still building gets a
// batch of its own and commits only its own components.
void Engine::BeginBatch() { batches_.emplace_back(); }

void Engine::CommitBatch() {
  // Popped before any hook runs: a component that a hook attaches is then created at once, or
  // joins the outer batch if there is one, instead of landing in the batch being committed.
  Batch done = std::move(batches_.back());
  batches_.pop_back();
  for (Entity* e : done.entities)
    if (!e->removed_) e->inBatch_ = false;
  const std::vector<Component*>& batch = done.components;
  // Every creation hook first, then every enable hook.
  for (Component* c : batch)
    if (!c->removed_) CreateComponentNow(*c);
  // The state is read again because the creation hooks may have disabled, removed or already
  // enabled components of this batch.
  for (Component* c : batch)
    if (!c->removed_ && c->enabled_ && !c->live_ && c->entity_->ActiveInHierarchy()) MakeLive(*c);
}

void Engine::MakeLive(Component& c) {
  if (c.live_ || !c.created_ || c.removed_) return;
  // Set before OnEnable, so a hook that deactivates its own entity finds the component live and
  // gets the matching OnDisable.
  c.live_ = true;
  c.OnEnable();
}

// OnDisable runs only for a live component, which pairs it with OnEnable. Stopping routines does
// not depend on that: it also happens for a component that was not live.
void Engine::MakeNotLive(Component& c, bool stopRoutines) {
  if (c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
  if (stopRoutines) routines_.StopAll(c);
}

// Queues the entity ahead of its children and marks the whole tree. The components' live_ stays as
// it is, so DispatchList goes on calling those already started, while RunFirstFrameHooks no longer
// starts the others.
void Engine::MarkRemoved(Entity& e) {
  if (e.removed_) return;
  e.removed_ = true;
  for (auto& c : e.components_) c->removed_ = true;
  removeQueue_.push_back(&e);
  for (Entity* child : e.children_) MarkRemoved(*child);
}

void Engine::Remove(Entity& entity) {
  if (entity.removed_) return;
  // References stay valid for the rest of the frame; the tree goes at frame end.
  MarkRemoved(entity);
}

void Engine::RemoveComponent(Component& component) {
  // A component of a removed entity is not queued, since the entity's own teardown covers it.
  if (component.removed_ || component.entity_->removed_) return;
  component.removed_ = true;
  componentRemoveQueue_.push_back(&component);
}

// The flag goes on the root because UnloadScene tests roots only. A tree later moved under another
// root follows that root's flag.
void Engine::KeepAcrossLoads(Entity& entity) { entity.Root().keep_ = true; }

void Engine::FlushRemovals() {
  while (!removeQueue_.empty() || !componentRemoveQueue_.empty()) {
    std::vector<Entity*> entities = std::move(removeQueue_);
    // A moved-from vector has an unspecified content, so it is emptied explicitly before hooks can
    // queue into it again.
    removeQueue_.clear();
    std::vector<Component*> components = std::move(componentRemoveQueue_);
    componentRemoveQueue_.clear();
    // A component removed on its own whose entity goes too is handled with the entity,
    // so it is disabled and told of its removal once.
    std::erase_if(components, [](Component* c) { return c->entity_->removed_; });
    // Disable and notify while everything still exists; hooks may remove more. Index
    // loops: a hook may add components to an entity that is going.
    for (Component* c : components) {
      // A component still waiting in a batch never had OnCreate, so it gets neither OnDisable nor
      // OnRemove.
      if (c->created_) {
        MakeNotLive(*c, true);
        c->OnRemove();
      }
    }
    // All of these entities are disabled before the first of them gets OnRemove. The flag is set
    // again here because a component attached after MarkRemoved does not carry it yet.
    for (Entity* e : entities)
      for (size_t i = 0; i < e->components_.size(); ++i) {
        Component& c = *e->components_[i];
        c.removed_ = true;
        if (c.created_) MakeNotLive(c, true);
      }
    for (Entity* e : entities)
      for (size_t i = 0; i < e->components_.size(); ++i) {
        Component& c = *e->components_[i];
        c.removed_ = true;
        if (c.created_) c.OnRemove();
      }
    // Unlink from the hook lists, then destroy.
    auto gone = [](Component* c) { return c->removed_; };
    // These lists hold raw pointers, so they must be purged before the owning pointers are erased
    // below.
    std::erase_if(frameList_, gone);
    std::erase_if(physicsList_, gone);
    std::erase_if(lateList_, gone);
    std::erase_if(startQueue_, gone);
    for (auto& batch : batches_) {
      std::erase_if(batch.components, gone);
      std::erase_if(batch.entities, [](Entity* e) { return e->removed_; });
    }
    for (Component* c : components) {
      auto& list = c->entity_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (Entity* e : entities) {
      // Only a parent that stays needs its child list corrected; a removed parent goes together
      // with its list.
      if (e->parent_ && !e->parent_->removed_) std::erase(e->parent_->children_, e);
    }
    std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return e->removed_; });
  }
}

Component* Engine::FindFirstByTypeName(std::string_view typeName, bool includeInactive) const {
  for (const auto& e : entities_) {
    if (!includeInactive && !e->ActiveInHierarchy()) continue;
    if (Component* c = e->GetComponentByTypeName(typeName)) return c;
  }
  return nullptr;
}

std::vector<Entity*> Engine::Roots() const {
  std::vector<Entity*> roots;
  for (const auto& e : entities_)
    if (!e->parent_) roots.push_back(e.get());
  return roots;
}

Entity* Engine::FindEntity(std::string_view name, bool includeInactive) const {
  for (const auto& e : entities_)
    if (e->name_ == name && (includeInactive || e->ActiveInHierarchy())) return e.get();
  return nullptr;
}

// For "Canvas/Death Panel" the root name is "Canvas" and FindChild gets "Death Panel". Roots may
// share a name, so a root without the rest of the path does not end the search.
Entity* Engine::FindPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& e : entities_) {
    if (e->parent_ || e->name_ != rootName) continue;
    if (slash == std::string_view::npos) return e.get();
    if (Entity* found = e->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Entity* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& e : entities_)
    if (e->tag_ == tag && e->ActiveInHierarchy()) return e.get();
  return nullptr;
}

std::vector<Entity*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<Entity*> out;
  for (const auto& e : entities_)
    if (e->tag_ == tag && e->ActiveInHierarchy()) out.push_back(e.get());
  return out;
}

Entity* Engine::Instantiate(const Template& tmpl, Vec2 position, float rotation, Entity* parent) {
  LoadContext ctx(*this, tmpl.path());
  BeginBatch();
  Entity* root = SceneLoader::LoadChecked(*this, tmpl.root(), parent, ctx, 0);
  if (root) {
    // The pose is set before CommitBatch, so OnCreate and OnEnable already see the final position.
    // SetPosition takes world coordinates, so a parent's transform is accounted for.
    root->SetPosition(position);
    root->SetRotation(rotation);
    ctx.roots = {root};
    ctx.RunDeferred();
  }
  // Also runs when the root failed to load, since every BeginBatch needs its CommitBatch.
  CommitBatch();
  // Stored after the commit, so this load's problems replace those of templates that its own hooks
  // instantiated.
  lastProblems_ = ctx.Problems();
  return root;
}

Entity* Engine::Instantiate(const std::string& templatePath, Vec2 position, float rotation, Entity* parent) {
  std::string error;
  auto tmpl = assets_.Get<Template>(templatePath, &error);
  if (!tmpl) {
    Log::Error("cannot instantiate " + templatePath + ": " + error);
    return nullptr;
  }
  return Instantiate(*tmpl, position, rotation, parent);
}

// ---- scenes ---------------------------------------------------------------------------

int Engine::SceneIndexOrReport(std::string_view name) const {
  const int index = project_.SceneIndex(name);
  if (index < 0) Log::Error("there is no scene named \"" + std::string(name) + "\" in the scene list");
  return index;
}

bool Engine::LoadScene(std::string_view name) {
  const int index = SceneIndexOrReport(name);
  return index >= 0 && LoadScene(index);
}

bool Engine::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(project_.scenes.size())) {
    Log::Error("there is no scene at index " + std::to_string(index) + " of the scene list");
    return false;
  }
  // Only records the request; EndOfFrame loads it, when the frame's hook lists are no longer being
  // walked. A second request in the same frame replaces the first.
  hasPendingScene_ = true;
  pendingSceneIndex_ = index;
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  const int index = SceneIndexOrReport(name);
  return index >= 0 && LoadSceneEntry(index);
}

// The index must be valid: callers pass one from SceneIndexOrReport or one that LoadScene has
// range-checked.
bool Engine::LoadSceneEntry(int index) {
  const SceneEntry& entry = project_.scenes[static_cast<size_t>(index)];
  std::string error;
  nlohmann::json doc;
  // The file is read before anything is unloaded, so an unreadable one leaves the current scene in
  // place.
  if (!assets_.ReadJson(entry.file, doc, error)) {
    Log::Error("cannot load the scene \"" + entry.name + "\": " + error);
    return false;
  }
  const bool ok = LoadSceneFromJson(doc, entry.name, entry.file);
  // LoadSceneFromJson looks the index up by name; this puts back the requested entry in case two
  // entries share a name.
  activeSceneIndex_ = index;
  return ok;
}

void Engine::UnloadScene() {
  for (auto& s : services_) s->BeforeSceneUnload();
  // Marking roots is enough, because MarkRemoved takes their children along. Kept roots stay, but
  // removals already queued inside them are flushed too.
  for (auto& e : entities_)
    if (!e->parent_ && !e->keep_ && !e->removed_) MarkRemoved(*e);
  FlushRemovals();
}

bool Engine::LoadSceneFromText(std::string_view text, std::string name) {
  nlohmann::json doc;
  std::string error;
  if (!ParseJson(text, doc, error)) {
    Log::Error("cannot load the scene \"" + name + "\": not valid JSON: " + error);
    return false;
  }
  // Copied first because the next line moves name away.
  const std::string file = name;
  return LoadSceneFromJson(doc, std::move(name), file);
}

bool Engine::LoadSceneFromJson(const nlohmann::json& doc, std::string name, const std::string& file) {
  // Unloading comes before the name changes, so OnDisable and OnRemove hooks still read the old
  // scene's name and index.
  UnloadScene();
  activeSceneName_ = std::move(name);
  activeSceneIndex_ = project_.SceneIndex(activeSceneName_);
  LoadContext ctx(*this, file);
  BeginBatch();
  SceneLoader::LoadSceneEntities(*this, doc, ctx);
  CommitBatch();
  lastProblems_ = ctx.Problems();
  for (auto& s : services_) s->AfterSceneLoad();
  return true;
}

// ---- frames ---------------------------------------------------------------------------

void Engine::DispatchList(std::vector<Component*>& list, void (Component::*hook)()) {
  // Components added while dispatching wait for the next frame. A removed component
  // still runs its hooks until the end of the frame.
  const size_t count = list.size();
  // Walked by index because a hook may create a component, and the push_back can reallocate the
  // list.
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c->live_ && c->started_) (c->*hook)();
  }
}

// Starts queued components that are live. The others stay queued, so one on an inactive entity
// starts at the first call after it goes live. Components added by these hooks wait for the next
// call, which can come later in the same frame.
void Engine::RunFirstFrameHooks() {
  if (startQueue_.empty()) return;
  // Hooks may create more components; those start at the next frame.
  const size_t count = startQueue_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = startQueue_[i];
    if (!c || c->removed_ || !c->live_ || c->started_) continue;
    c->started_ = true;
    if (c->hooks_ & kHookFirstFrame) c->OnFirstFrame();
  }
  // Erased only after the loop, so the indices above stay valid.
  std::erase_if(startQueue_, [](Component* c) { return c->started_ || c->removed_; });
}

// Spends scaled time in fixed steps and carries the rest over. With a step of 0.02 and a frame of
// 0.05, two steps run, 0.01 remains and physicsAlpha becomes 0.5. At time scale 0 it returns
// early, leaving accumulator and alpha as they were.
void Engine::PhysicsSteps() {
  const float step = time_.fixedDeltaTime;
  if (time_.timeScale <= 0.0f || step <= 0.0f) return;
  physicsAccumulator_ += static_cast<double>(time_.deltaTime);
  int steps = 0;
  const float frameDelta = time_.deltaTime;
  // The small tolerance lets a sum that rounding left just below a full step still count as one.
  while (physicsAccumulator_ + 1e-9 >= static_cast<double>(step)) {
    if (steps == kMaxPhysicsStepsPerFrame) {
      // Drops the backlog: a frame of 0.25 at a step of 0.02 would need 12 steps, but runs 8 and
      // starts the next frame from zero.
      physicsAccumulator_ = 0.0;
      break;
    }
    physicsAccumulator_ -= static_cast<double>(step);
    ++steps;
    // Hooks read deltaTime, so during a step it holds the step length; the frame's value is
    // restored after each step.
    time_.deltaTime = step;
    RunFirstFrameHooks();
    DispatchList(physicsList_, &Component::OnPhysicsStep);
    RunFirstFrameHooks();
    for (auto& s : services_) s->PhysicsStep(step);
    time_.deltaTime = frameDelta;
  }
  time_.physicsAlpha = static_cast<float>(physicsAccumulator_ / static_cast<double>(step));
}

void Engine::RunFrame(float unscaledDelta) {
  if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
  if (unscaledDelta > kMaxFrameSeconds) unscaledDelta = kMaxFrameSeconds;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDelta;
  time_.unscaledTime += unscaledDelta;
  // Uses the scale as it stands now, so a SetTimeScale call from a hook changes deltaTime from the
  // next frame on. A stall of 0.4 s at scale 0.5 gives 0.25 unscaled and 0.125 scaled.
  time_.deltaTime = unscaledDelta * time_.timeScale;
  time_.time += static_cast<double>(time_.deltaTime);
  // The scheduler gets the new time before any hook of this frame can start a routine.
  routines_.SetClock(time_.time, time_.frameCount);

  // No hook of a component, input and contact notifications included, runs before its
  // first-frame hook: pending ones run before input, before every physics step (and
  // again before the world moves, for what the step hooks created) and before OnFrame.
  RunFirstFrameHooks();
  for (auto& s : services_) s->BeginFrame();
  PhysicsSteps();
  RunFirstFrameHooks();
  DispatchList(frameList_, &Component::OnFrame);
  routines_.Resume(time_.time, time_.frameCount);
  DispatchList(lateList_, &Component::OnLateFrame);
  for (auto& s : services_) s->LateFrame();
  EndOfFrame();
  for (auto& s : services_) s->EndFrame();
}

void Engine::RunFrames(int frames, float delta) {
  // Quit is tested between frames, so the frame that requests it runs to its end.
  for (int i = 0; i < frames && !quitRequested_; ++i) RunFrame(delta);
}

void Engine::EndOfFrame() {
  FlushRemovals();
  if (hasPendingScene_) {
    // Cleared before loading, so a LoadScene call from the new scene's creation or enable hooks
    // stays pending until the end of the next frame.
    hasPendingScene_ = false;
    LoadSceneEntry(pendingSceneIndex_);
  }
}

void Engine::SetFocused(bool focused) {
  // Flushes before the equality test, so a repeated loss of focus writes the store again without
  // notifying anyone twice.
  if (!focused) store_->Flush();
  if (focused == focused_) return;
  focused_ = focused;
  for (auto& s : services_) s->FocusChanged(focused);
  focusChanged_.Invoke(focused);
}

}  // namespace kb
