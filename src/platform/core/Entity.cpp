/*
 * Keeps an entity's place in the tree, its transform, its active state and its components. Only
 * local transform values are stored; world values are worked out through the parents on each call,
 * so moving a parent leaves nothing stale below it. Setters that change something go through
 * MarkTransformChanged, which tells the subtree, while SetPoseFromPhysics writes the fields
 * directly. Changes of activity pass through ApplyActiveChange, which has the engine enable or
 * disable the components.
 */
#include "platform/core/Entity.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kb {

Entity::Entity(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Entity::~Entity() = default;

void Entity::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  for (const auto& c : components_)
    if ((c->hooks_ & kHookLayerChanged) && c->created_ && !c->removed_) c->OnLayerChanged();
}

bool Entity::ActiveInHierarchy() const {
  for (const Entity* e = this; e; e = e->parent_)
    if (!e->activeSelf_) return false;
  return true;
}

void Entity::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Taken before the flag changes, so the two states can be compared. Under an inactive parent
  // both are false and no hook runs.
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  ApplyActiveChange(was);
}

// Needs the hierarchy state from before the change. Children that are inactive themselves are
// passed over, as nothing changes for them.
void Entity::ApplyActiveChange(bool wasActive) {
  const bool now = ActiveInHierarchy();
  if (now == wasActive) return;
  // Parents first when activating, children first when deactivating, like a tree walk.
  if (!now) {
    for (Entity* child : children_)
      if (child->activeSelf_) child->ApplyActiveChange(true);
  }
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // Components not yet created are left to CommitBatch, which enables them after their OnCreate.
    if (!c.created_ || c.removed_) continue;
    if (now && c.enabled_ && !c.live_) engine_->MakeLive(c);
    else if (!now) engine_->MakeNotLive(c, true);
  }
  if (now) {
    for (Entity* child : children_)
      if (child->activeSelf_) child->ApplyActiveChange(false);
  }
}

void Entity::MarkTransformChanged(bool moved) {
  ++transformVersion_;
  // Turns off interpolation in RenderPosition, so a jump is shown at once instead of as a slide.
  if (moved) teleported_ = true;
  // hooksPresent_ gathers the bits of every component ever attached and is not reduced on removal,
  // so it only spares the loop; each component is still tested.
  if (hooksPresent_ & kHookTransformChanged) {
    // Removed components still hear of it: they take part in physics until frame end.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if ((c.hooks_ & kHookTransformChanged) && c.created_) c.OnTransformChanged();
    }
  }
  for (Entity* child : children_) child->MarkTransformChanged(moved);
}

void Entity::SetLocalPosition(Vec2 p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  MarkTransformChanged(true);
}

void Entity::SetLocalRotation(float degrees) {
  if (degrees == localRotation_) return;
  localRotation_ = degrees;
  MarkTransformChanged(true);
}

// Turning round (a new scale) does not move the entity: it stays interpolated.
void Entity::SetLocalScale(Vec3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  MarkTransformChanged(false);
}

// Scales, rotates, then translates, at every level up to the root. With scale 2, rotation 180 and
// position (5, 0), the local point (1, 0) becomes (2, 0), (-2, 0), then (3, 0).
Vec2 Entity::TransformPoint(Vec2 local) const {
  const Vec2 scaled{local.x * localScale_.x, local.y * localScale_.y};
  const Vec2 inParent = scaled.Rotated(localRotation_) + localPosition_;
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec2 Entity::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

namespace {
// The inverse of Entity::TransformPoint for a parent chain.
Vec2 InverseTransform(const Entity& e, Vec2 world) {
  // The outermost parent is undone first, then each level in reverse order: translation, rotation,
  // scale. An axis scaled to 0 cannot be undone and gives 0.
  const Vec2 inParent = e.parent() ? InverseTransform(*e.parent(), world) : world;
  const Vec2 unrotated = (inParent - e.localPosition()).Rotated(-e.localRotation());
  const Vec3 s = e.localScale();
  return {s.x != 0.0f ? unrotated.x / s.x : 0.0f, s.y != 0.0f ? unrotated.y / s.y : 0.0f};
}
}  // namespace

void Entity::SetPosition(Vec2 worldPosition) {
  SetLocalPosition(parent_ ? InverseTransform(*parent_, worldPosition) : worldPosition);
}

// Finds the nearest entity posed by physics, itself or an ancestor, and shifts this position by
// that entity's lag. With a previous x of 0, a current x of 1 and alpha 0.25, the shift is -0.75.
Vec2 Entity::RenderPosition(float alpha) const {
  for (const Entity* e = this; e; e = e->parent_) {
    if (!e->physicsPosed_) continue;
    if (e->teleported_) break;
    const Vec2 current = e->Position();
    return Position() + (Vec2::Lerp(e->previousPhysicsPosition_, current, alpha) - current);
  }
  return Position();
}

float Entity::Rotation() const { return parent_ ? parent_->Rotation() + localRotation_ : localRotation_; }

void Entity::SetRotation(float worldDegrees) {
  SetLocalRotation(parent_ ? worldDegrees - parent_->Rotation() : worldDegrees);
}

Vec3 Entity::LossyScale() const {
  if (!parent_) return localScale_;
  const Vec3 p = parent_->LossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

// Writes the fields directly: the setters would call OnTransformChanged and mark the entity as
// teleported, which would stop the interpolation this pose is meant for.
void Entity::SetPoseFromPhysics(Vec2 worldPosition, float worldDegrees) {
  // Where the entity was before this step: its last pose, or where game code put it.
  previousPhysicsPosition_ = Position();
  physicsPosed_ = true;
  teleported_ = false;
  localPosition_ = parent_ ? InverseTransform(*parent_, worldPosition) : worldPosition;
  localRotation_ = parent_ ? worldDegrees - parent_->Rotation() : worldDegrees;
}

void Entity::SetParent(Entity* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (Entity* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World pose and activity are read before relinking, while the old parent still applies.
  const Vec2 world = Position();
  const float rot = Rotation();
  const bool wasActive = ActiveInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Position and rotation are converted to the new parent's space; the local scale stays as it is.
  // Otherwise the local values stay and the entity jumps in the world.
  if (keepWorld) {
    SetPosition(world);
    SetRotation(rot);
  } else {
    MarkTransformChanged(true);
  }
  if (!inBatch_) ApplyActiveChange(wasActive);
}

// Takes the first child of each name and does not go back to try a namesake. An empty path returns
// this entity.
Entity* Entity::FindChild(std::string_view path) const {
  const Entity* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Entity* next = nullptr;
    for (const Entity* child : current->children_)
      if (child->name_ == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Entity*>(current);
}

std::string Entity::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

Entity& Entity::Root() {
  Entity* e = this;
  while (e->parent_) e = e->parent_;
  return *e;
}

Component& Entity::Attach(std::unique_ptr<Component> component, std::uint32_t hooks) {
  Component& c = *component;
  // Owner, hook bits and ownership are all set before the engine is told, because OnCreate may run
  // inside that call.
  c.entity_ = this;
  c.hooks_ = hooks;
  hooksPresent_ |= hooks;
  components_.push_back(std::move(component));
  engine_->OnComponentAttached(c);
  return c;
}

Component* Entity::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_) {
    const TypeInfo* info = c->Type();
    if (info && info->IsA(typeName)) return c.get();
  }
  return nullptr;
}

// Offers the operation to each component, inactive ones included, and returns how many accepted
// it; 0 means none did.
int Entity::CallOperation(std::string_view op, const OpArg& argument) {
  int called = 0;
  // Index loop: an operation may add components to this entity.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (CallOp(*c, op, argument)) ++called;
  }
  return called;
}

}  // namespace kb
