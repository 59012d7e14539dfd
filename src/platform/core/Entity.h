#pragma once
// An entity: a named scene object with a tag, a physics layer, an active flag, a 2D
// transform (position, rotation in degrees, local scale whose horizontal sign is the
// facing) with a parent and children, and the components attached to it.
// The engine owns entities; game code holds them through Ref<Entity>.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/OpArg.h"

namespace kb {

class Engine;

class Entity : public Object {
 public:
  Entity(Engine& engine, std::string name);
  ~Entity() override;

  Engine& engine() const { return *engine_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  /// The physics layer (index into the project's layer list).
  int layer() const { return layer_; }
  /// Changes the layer; the entity's colliders follow at once (OnLayerChanged).
  void SetLayer(int layer);

  /// The entity's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// True when this entity and every ancestor are active.
  bool ActiveInHierarchy() const;
  /// Activates or deactivates the entity. Components that stop being live get OnDisable
  /// and lose their timed routines; those that become live get OnEnable.
  void SetActive(bool active);

  // ---- transform ---------------------------------------------------------------------
  Vec2 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec2 p);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  /// World position: the parent's transform applied to the local position (a mirrored
  /// parent mirrors its children).
  Vec2 Position() const;
  void SetPosition(Vec2 worldPosition);
  /// World rotation in degrees.
  float Rotation() const;
  void SetRotation(float worldDegrees);
  /// The product of the local scales up the hierarchy.
  Vec3 LossyScale() const;
  /// A point given in this entity's local space, in world space.
  Vec2 TransformPoint(Vec2 local) const;
  /// Facing: +1 when the horizontal world scale is positive or zero, -1 when negative.
  float FacingSign() const { return LossyScale().x < 0.0f ? -1.0f : 1.0f; }

  /// Counts changes of the transform made by game code (not by the physics engine's
  /// own updates); the physics service moves bodies whose entity moved.
  std::uint64_t TransformVersion() const { return transformVersion_; }
  /// Sets the world pose without counting a change: for the physics service only. The
  /// pose before the call is kept, so renderers can draw between the two physics steps.
  void SetPoseFromPhysics(Vec2 worldPosition, float worldDegrees);
  /// Where to draw the entity at `alpha` (0..1) between the last two physics poses of it
  /// or of its nearest ancestor that physics moves; Position() when none is.
  Vec2 RenderPosition(float alpha) const;

  // ---- hierarchy ---------------------------------------------------------------------
  Entity* parent() const { return parent_; }
  const std::vector<Entity*>& children() const { return children_; }
  /// Reparents the entity, keeping its world position when `keepWorld` is true.
  void SetParent(Entity* parent, bool keepWorld = true);
  /// The descendant at a relative path ("Hit Point" or "Body/Hit Point"), or nullptr.
  Entity* FindChild(std::string_view path) const;
  /// The path from the scene root, names joined by '/'.
  std::string Path() const;
  Entity& Root();

  // ---- components --------------------------------------------------------------------
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Adds a component from code. OnCreate runs at once (or with the rest of a loading
  /// scene); OnEnable follows when it is live.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), HookMaskOf<T>());
    return ref;
  }
  /// Attaches an already built component (the loaders use this).
  Component& Attach(std::unique_ptr<Component> component, std::uint32_t hooks);

  /// The first component of type T (or derived from it) on this entity.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// The first T on this entity or any descendant, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Entity* child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// The first T on this entity or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const Entity* e = this; e; e = e->parent_)
      if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
  }
  /// The first component whose registered class is `typeName` (or derives from it).
  Component* GetComponentByTypeName(std::string_view typeName) const;

  /// Calls the operation `op` on every component of this entity that declares it (the
  /// animation events do this). Returns the number of components called.
  int CallOperation(std::string_view op, const OpArg& argument = {});

  /// True once Remove was called on this entity or an ancestor (it goes at frame end).
  bool IsRemoved() const { return removed_; }

 private:
  friend class Engine;
  void MarkTransformChanged(bool moved);
  void ApplyActiveChange(bool wasActive);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool removed_ = false;
  bool keep_ = false;
  bool inBatch_ = false;
  Vec2 localPosition_;
  float localRotation_ = 0.0f;
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
  std::uint64_t transformVersion_ = 0;
  std::uint32_t hooksPresent_ = 0;  // every hook bit of a component ever attached
  Vec2 previousPhysicsPosition_;
  bool physicsPosed_ = false;   // physics moves this entity
  bool teleported_ = false;     // moved by game code since the last physics pose
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return entity_->GetComponent<T>();
}

}  // namespace kb
