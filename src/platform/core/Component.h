#pragma once
// A component is a piece of game logic attached to an entity. The engine owns it and
// calls its hooks; a component defines only the hooks it needs, and the engine
// dispatches each hook only to the components whose class overrides it.
//
// Hook order for a scene load: every OnCreate of the scene, then OnEnable of every
// active and enabled component; then, at the first frame each component is active and
// enabled, OnFirstFrame once before any other hook of it (input, contacts, OnFrame).
// Templates instantiated at run time follow the same order. Engine.h gives the frame
// order.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace kb {

class Entity;
class Engine;
class Collider;
struct Collision;
struct TypeInfo;

/// Bits of the hooks a component class overrides.
enum HookBit : std::uint32_t {
  kHookFrame = 1u << 0,
  kHookPhysicsStep = 1u << 1,
  kHookLateFrame = 1u << 2,
  kHookFirstFrame = 1u << 3,
  kHookTriggerEnter = 1u << 4,
  kHookTriggerStay = 1u << 5,
  kHookTriggerLeave = 1u << 6,
  kHookCollisionBegin = 1u << 7,
  kHookCollisionEnd = 1u << 8,
  kHookBecameInvisible = 1u << 9,
  kHookLayerChanged = 1u << 10,
  kHookBecameVisible = 1u << 11,
  kHookTransformChanged = 1u << 12,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  /// The entity this component is attached to; always valid while the component lives.
  Entity& entity() const { return *entity_; }
  Engine& engine() const;

  /// The component's own enabled flag (scene data "enabled").
  bool enabled() const { return enabled_; }
  /// Enables or disables the component; OnEnable/OnDisable run when this changes whether
  /// the component is live (enabled and its entity active in the hierarchy).
  void SetEnabled(bool on);
  /// True when enabled and the entity is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// True once OnFirstFrame has run (or would have, for classes without it).
  bool HasStarted() const { return started_; }
  /// True once the component, or its entity, was removed; it goes at the end of the
  /// frame and runs its hooks until then.
  bool IsRemoved() const { return removed_; }

  /// The first component of type T on the same entity, or nullptr.
  template <class T>
  T* GetComponent() const;

  /// Starts a timed routine owned by this component. The routine runs at once up to its
  /// first wait. It ends when its body returns, when StopRoutine is called, when the
  /// entity is deactivated or when the component is removed.
  RoutineHandle StartRoutine(Routine routine);
  /// Stops one routine of this component; a stopped routine is never resumed again.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  /// Calls `fn` once after `delaySeconds` of game time (a routine owned by this component).
  RoutineHandle Invoke(std::function<void()> fn, float delaySeconds);

  /// The registered class of this component (name, fields, operations), or nullptr for a
  /// class that was never registered.
  const TypeInfo* Type() const;
  std::string_view TypeName() const;

  // ---- hooks: override the ones the class needs --------------------------------------
  /// Right after the component and its scene (or template) siblings are created.
  virtual void OnCreate() {}
  /// When the component becomes live (enabled, entity active in the hierarchy).
  virtual void OnEnable() {}
  /// When it stops being live; also before removal of a live component.
  virtual void OnDisable() {}
  /// Once, at the first frame the component is live, before its first OnFrame.
  virtual void OnFirstFrame() {}
  /// Every frame while live.
  virtual void OnFrame() {}
  /// Every physics step while live, before the world step.
  virtual void OnPhysicsStep() {}
  /// After OnFrame and the routines of every frame: cameras and followers.
  virtual void OnLateFrame() {}
  /// Contact hooks, delivered after a physics step (never inside the physics engine).
  /// `other` is the collider of the other entity; it is valid for the call only.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerLeave(Collider& other) { (void)other; }
  virtual void OnCollisionBegin(const Collision& collision) { (void)collision; }
  virtual void OnCollisionEnd(const Collision& collision) { (void)collision; }
  /// When the entity's sprites leave (or come into) the view of every camera.
  virtual void OnBecameInvisible() {}
  virtual void OnBecameVisible() {}
  /// When the entity's physics layer changes.
  virtual void OnLayerChanged() {}
  /// When game code changed the entity's transform (position, rotation or scale), or an
  /// ancestor's; not when the physics engine moves it. Runs at once, inside the setter:
  /// only note the change here (the physics service queues the body or collider).
  virtual void OnTransformChanged() {}
  /// Just before the component is destroyed (entity or component removed, scene
  /// unloaded), at the end of the frame; exactly once, after OnDisable.
  virtual void OnRemove() {}

  /// Hook bits of this instance's class (set by the engine when it is attached).
  std::uint32_t Hooks() const { return hooks_; }

 private:
  friend class Engine;
  friend class Entity;
  Entity* entity_ = nullptr;
  std::uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;   // OnCreate has run
  bool live_ = false;      // OnEnable has run, OnDisable not since
  bool started_ = false;   // OnFirstFrame has run
  bool removed_ = false;   // queued for destruction
};

/// The hook bits a class overrides, found at compile time.
template <class T>
constexpr std::uint32_t HookMaskOf() {
  std::uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) m |= kHookLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) m |= kHookFirstFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) m |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerLeave), void (Component::*)(Collider&)>) m |= kHookTriggerLeave;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionBegin), void (Component::*)(const Collision&)>) m |= kHookCollisionBegin;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnd), void (Component::*)(const Collision&)>) m |= kHookCollisionEnd;
  if constexpr (!std::is_same_v<decltype(&T::OnBecameInvisible), void (Component::*)()>) m |= kHookBecameInvisible;
  if constexpr (!std::is_same_v<decltype(&T::OnBecameVisible), void (Component::*)()>) m |= kHookBecameVisible;
  if constexpr (!std::is_same_v<decltype(&T::OnLayerChanged), void (Component::*)()>) m |= kHookLayerChanged;
  if constexpr (!std::is_same_v<decltype(&T::OnTransformChanged), void (Component::*)()>) m |= kHookTransformChanged;
  return m;
}

}  // namespace kb
