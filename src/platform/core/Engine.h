#pragma once
// The runtime: owns the entities, the active scene, time, the timed routines, the store,
// the random generator, the asset cache and the platform services, and runs frames in
// one documented order, the same windowed and headless.
//
// The frame (RunFrame):
//   1. pending first-frame hooks (OnFirstFrame of components that became live since);
//   2. services' BeginFrame: devices are read and input notifications delivered;
//   3. physics steps at the fixed rate on scaled time (none at time scale 0), at most
//      kMaxPhysicsStepsPerFrame of them; each step runs
//        pending first-frame hooks, OnPhysicsStep, pending first-frame hooks (for what
//        the step hooks created), the world step, then the contact hooks (trigger
//        enter, stay, leave; collision begin, end), after the step and never inside
//        the physics engine;
//   4. pending first-frame hooks;
//   5. OnFrame;
//   6. timed routines resume;
//   7. OnLateFrame (cameras, followers), then services' LateFrame;
//   8. end of frame: removals (OnDisable, then OnRemove once, then destruction), then a
//      requested scene load;
//   9. services' EndFrame (rendering, sound, the input recorder).
// So no hook of a component, input and contact notifications included, runs before
// its OnFirstFrame. Within one step of the list, components run in creation order.
//
// Removal (Remove, RemoveComponent) takes effect at the end of the frame: until then
// the entity is still found by name, tag, path and type and its components still run
// their hooks (they report IsRemoved()); a removed entity starts no new contacts.
// Afterwards every Ref to it reads as empty.
//
// A frame is at most 0.25 s of real time: a longer stall (a debugger, a dragged window)
// is taken as 0.25 s, and physics steps beyond the cap are dropped, so the game slows
// down for a moment instead of spiralling.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Entity.h"
#include "platform/core/EngineService.h"
#include "platform/core/LoadContext.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Store.h"
#include "platform/core/Signal.h"
#include "platform/core/Time.h"

namespace kb {

class Template;
class PhysicsWorld;
class Graphics;
class InputSystem;
class AudioSystem;
class UiSystem;

struct EngineConfig {
  /// The content folder (project.json, scenes, templates, sprites, sounds).
  std::string contentDir;
  /// The player's data folder (store, log). Empty: the store lives in memory only.
  std::string dataDir;
  /// No window and no audio device; fixed frame time.
  bool headless = true;
  std::uint64_t seed = 1;
};

class Engine {
 public:
  /// Physics steps one frame may run; beyond this the game slows down instead of
  /// stalling.
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  Store& store() { return *store_; }
  Random& random() { return random_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  ProjectSettings& project() { return project_; }
  Assets& assets() { return assets_; }
  RoutineScheduler& routines() { return routines_; }

  // ---- platform services ------------------------------------------------------------
  /// Adds a service; services run their frame hooks in the order they were added.
  EngineService& AddService(std::unique_ptr<EngineService> service);
  /// The first service of type S, or nullptr.
  template <class S>
  S* FindService() const {
    for (const auto& s : services_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }
  /// The typed services. Each one registers itself here when constructed; they are
  /// nullptr in an engine built without them (some unit tests).
  PhysicsWorld* physics = nullptr;
  Graphics* graphics = nullptr;
  InputSystem* input = nullptr;
  AudioSystem* audio = nullptr;
  UiSystem* ui = nullptr;

  // ---- time -------------------------------------------------------------------------
  float timeScale() const { return time_.timeScale; }
  /// Sets the global time scale (negative values are taken as 0).
  void SetTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }

  // ---- entities ---------------------------------------------------------------------
  /// Creates an empty entity (active, at the origin) as a root or under `parent`.
  /// Components added to it get OnCreate at once, unless a scene or template is loading.
  Entity& CreateEntity(std::string name, Entity* parent = nullptr);
  /// Removes the entity with its children and components at the end of the frame.
  void Remove(Entity& entity);
  /// Removes one component at the end of the frame.
  void RemoveComponent(Component& component);
  /// Keeps the entity's root (and its whole tree) when another scene loads.
  void KeepAcrossLoads(Entity& entity);

  /// The first active entity with this name (including inactive ones when asked).
  Entity* FindEntity(std::string_view name, bool includeInactive = false) const;
  /// The entity at a path of names from a root ("Canvas/Death Panel").
  Entity* FindPath(std::string_view path) const;
  Entity* FindWithTag(std::string_view tag) const;
  std::vector<Entity*> FindAllWithTag(std::string_view tag) const;
  /// The first component of type T in the scene, in creation order.
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (const auto& e : entities_) {
      if (!includeInactive && !e->ActiveInHierarchy()) continue;
      if (T* t = e->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& e : entities_) {
      if (!includeInactive && !e->ActiveInHierarchy()) continue;
      for (T* t : e->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  /// The first live component whose registered class is `typeName` (or derives from it),
  /// for calls into parts of the game that a scene may or may not have.
  Component* FindFirstByTypeName(std::string_view typeName, bool includeInactive = false) const;
  /// Every entity, roots and children, in creation order.
  const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }
  std::vector<Entity*> Roots() const;

  /// Instantiates a template at a world position and rotation (under `parent` if given).
  /// Its components get OnCreate, then OnEnable, now; OnFirstFrame at the next frame.
  /// Returns nullptr (after reporting) when the template is broken.
  Entity* Instantiate(const Template& tmpl, Vec2 position, float rotation = 0.0f, Entity* parent = nullptr);
  Entity* Instantiate(const std::string& templatePath, Vec2 position, float rotation = 0.0f,
                      Entity* parent = nullptr);

  // ---- scenes -----------------------------------------------------------------------
  /// Requests a scene by name or scene-list index; it loads at the end of the frame.
  /// Returns false (with an error line) for an unknown scene.
  bool LoadScene(std::string_view name);
  bool LoadScene(int index);
  /// Loads a scene at once (start-up, tools and tests). Returns false when the scene is
  /// unknown or its file cannot be read; broken elements are reported and skipped.
  bool LoadSceneNow(std::string_view name);
  /// Loads a scene from JSON text at once, as if it were a scene file named `name`.
  bool LoadSceneFromText(std::string_view text, std::string name = "Test Scene");
  bool LoadSceneFromJson(const nlohmann::json& doc, std::string name, const std::string& file);
  const std::string& ActiveSceneName() const { return activeSceneName_; }
  /// Position of the active scene in the scene list, or -1 for a scene outside it.
  int ActiveSceneIndex() const { return activeSceneIndex_; }
  /// Problems found by the last scene or template load.
  const std::vector<LoadProblem>& LastLoadProblems() const { return lastProblems_; }

  // ---- frames -----------------------------------------------------------------------
  /// Runs one frame of `unscaledDelta` real seconds.
  void RunFrame(float unscaledDelta);
  /// Runs `frames` frames of 1/60 s (headless runs and tests).
  void RunFrames(int frames, float delta = 1.0f / 60.0f);
  /// Tells the services that the window lost or regained focus (or the app went to the
  /// background); the store is flushed when focus is lost.
  void SetFocused(bool focused);
  bool IsFocused() const { return focused_; }
  /// Raised with false when the window loses focus or the app goes to the background,
  /// and with true when it comes back (pause screens listen).
  Signal<bool>& OnFocusChanged() { return focusChanged_; }
  /// Asks the application to end after this frame.
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  /// Number of components whose per-frame hook runs (for diagnostics and benchmarks).
  size_t FrameHookCount() const { return frameList_.size(); }

 private:
  friend class Entity;
  friend class Component;
  friend class SceneLoader;

  void OnComponentAttached(Component& c);
  void BeginBatch();
  void CommitBatch();
  void CreateComponentNow(Component& c);
  void MakeLive(Component& c);
  void MakeNotLive(Component& c, bool stopRoutines);
  void RunFirstFrameHooks();
  void DispatchList(std::vector<Component*>& list, void (Component::*hook)());
  void PhysicsSteps();
  void EndOfFrame();
  void FlushRemovals();
  void UnloadScene();
  void MarkRemoved(Entity& e);
  bool LoadSceneEntry(int index);
  /// The scene's index, or -1 after an error line naming it.
  int SceneIndexOrReport(std::string_view name) const;

  EngineConfig config_;
  std::unique_ptr<Store> store_;
  Random random_;
  Time time_;
  ProjectSettings project_;
  Assets assets_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<EngineService>> services_;

  std::vector<std::unique_ptr<Entity>> entities_;
  std::vector<Component*> frameList_, physicsList_, lateList_, startQueue_;
  std::vector<Entity*> removeQueue_;
  std::vector<Component*> componentRemoveQueue_;
  struct Batch {
    std::vector<Component*> components;
    std::vector<Entity*> entities;
  };
  std::vector<Batch> batches_;
  double physicsAccumulator_ = 0.0;

  std::string activeSceneName_;
  int activeSceneIndex_ = -1;
  int pendingSceneIndex_ = -1;
  bool hasPendingScene_ = false;
  std::vector<LoadProblem> lastProblems_;
  bool quitRequested_ = false;
  bool focused_ = true;
  Signal<bool> focusChanged_;
};

}  // namespace kb
