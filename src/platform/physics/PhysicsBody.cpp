/*
 * Creates and steers one Box2D body for an entity and carries poses between the two. EnsureBody
 * makes the body on first need; SyncFromEntity then brings field writes and entity moves to it,
 * and SyncToEntity copies the simulated pose back. Two records show what is new: applied_ holds
 * the field values last handed over, and seenVersion_ the entity transform version last matched.
 * The setters update applied_ themselves, so a later sync finds no difference. DestroyBody
 * releases joints and colliders before the Box2D body goes, while ForgetWorld drops the handles
 * without calling Box2D.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DistanceJoint.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace kb {

template <>
struct EnumNames<BodyType> {
  static std::vector<std::pair<const char*, BodyType>> Get() {
    return {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}};
  }
};

KB_REFLECT(PhysicsBody) {
  t.Field("bodyType", &PhysicsBody::bodyType);
  t.Field("mass", &PhysicsBody::mass);
  t.Field("gravityScale", &PhysicsBody::gravityScale);
  t.Field("linearDamping", &PhysicsBody::linearDamping);
  t.Field("angularDamping", &PhysicsBody::angularDamping);
  t.Field("freezeRotation", &PhysicsBody::freezeRotation);
  t.Field("bullet", &PhysicsBody::bullet);
  t.Field("interpolate", &PhysicsBody::interpolate);
  t.Op("SetMass", &PhysicsBody::SetMass);
  t.Op("SetGravityScale", &PhysicsBody::SetGravityScale);
  t.Op("WakeUp", &PhysicsBody::WakeUp);
}

namespace {
// A dynamic body needs some mass; 0 or less from game code or data acts as this.
constexpr float kMinMass = 1e-4f;

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}
}  // namespace

PhysicsBody::~PhysicsBody() = default;

// Returns null while the engine has no physics service; a later call looks for it again. The body
// is created from the current fields and pose, so applied_ and seenVersion_ are set to match and
// the first sync does not repeat that work.
b2Body* PhysicsBody::EnsureBody() {
  if (body_) return body_;
  if (!world_) world_ = engine().physics;
  if (!world_) return nullptr;
  b2BodyDef def;
  def.type = ToB2(bodyType);
  def.position = kb::ToB2(entity().Position());
  def.angle = entity().Rotation() * kDegToRad;
  def.linearDamping = linearDamping > 0.0f ? linearDamping : 0.0f;
  def.angularDamping = angularDamping > 0.0f ? angularDamping : 0.0f;
  def.gravityScale = gravityScale;
  def.fixedRotation = freezeRotation;
  def.bullet = bullet;
  def.enabled = IsActiveAndEnabled();
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->impl().world.CreateBody(&def);
  applied_ = Current();
  seenVersion_ = entity().TransformVersion();
  world_->impl().Register(*this);
  ApplyMass();
  return body_;
}

// The walk goes down through the descendants but stops at a child with its own PhysicsBody, since
// the colliders below it belong to that body.
void PhysicsBody::OnCreate() {
  if (!EnsureBody()) return;
  // Colliders added before this body (at run time) move over to it.
  auto rehome = [this](auto& self, Entity& e) -> void {
    for (const auto& c : e.components())
      if (auto* collider = dynamic_cast<Collider*>(c.get()))
        if (collider->IsInWorld() && collider->AttachedBody() != this) {
          collider->Detach();
          collider->Attach();
        }
    for (Entity* child : e.children())
      if (!child->GetComponent<PhysicsBody>()) self(self, *child);
  };
  rehome(rehome, entity());
}

void PhysicsBody::OnEnable() {
  if (!body_) return;
  // SyncFromEntity skips the pose of a disabled body, so moves made in the meantime are caught up
  // here, before the body takes part in the simulation again.
  body_->SetTransform(kb::ToB2(entity().Position()), entity().Rotation() * kDegToRad);
  seenVersion_ = entity().TransformVersion();
  body_->SetEnabled(true);
  // Written back once even when asleep: the entity gets its first physics pose.
  wasAwake = true;
  NoteAwake();
}

void PhysicsBody::NoteAwake() {
  if (body_ && world_ && !awakeListed) world_->impl().ListAwake(*this);
}

void PhysicsBody::OnDisable() {
  if (!body_ || !world_) return;
  // Must run before SetEnabled(false), while the body still has the contacts that lead to its
  // neighbours. A sleeping body resting on this one would otherwise stay asleep in the air.
  WakeTouching(body_);
  body_->SetEnabled(false);  // Box2D drops the body's contacts
  for (Collider* c : std::vector<Collider*>(colliders_)) world_->impl().contacts.EndAllFor(*c);
}

void PhysicsBody::OnRemove() { DestroyBody(); }

void PhysicsBody::OnTransformChanged() {
  if (body_ && world_) world_->impl().QueueMoved(*this);
}

void PhysicsBody::DestroyBody() {
  if (!body_ || !world_) return;
  PhysicsWorld::Impl& im = world_->impl();
  // Box2D would delete joints and fixtures with the body behind our backs.
  for (DistanceJoint* j : std::vector<DistanceJoint*>(im.joints)) j->ForgetBody(*this);
  // A copy, because detaching may change colliders_ and the same list is needed again at the end
  // to find the colliders a new home.
  const std::vector<Collider*> attached = colliders_;
  for (Collider* c : attached) c->Detach();
  WakeTouching(body_);
  im.world.DestroyBody(body_);
  body_ = nullptr;
  im.Unregister(*this);
  // Colliders that live on find their next home (an ancestor's body or their own).
  for (Collider* c : attached)
    if (c->IsActiveAndEnabled()) c->Attach();
}

void PhysicsBody::ForgetWorld() {
  syncQueued = false;
  awakeListed = false;
  body_ = nullptr;
  colliders_.clear();
  world_ = nullptr;
}

void PhysicsBody::AttachCollider(Collider& c) {
  if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
}

void PhysicsBody::DetachCollider(Collider& c) { std::erase(colliders_, &c); }

bool PhysicsBody::HasTriggers() const {
  for (const Collider* c : colliders_)
    if (c->isTrigger && c->IsInWorld()) return true;
  return false;
}

void PhysicsBody::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  // Written so that a NaN mass fails the comparison and also ends up as kMinMass.
  const float m = mass > kMinMass ? mass : kMinMass;
  if (md.mass > 0.0f) {
    // ResetMassData derived mass and inertia from the shapes. Scaling the inertia by the same
    // ratio keeps their distribution: shapes weighing 2 with inertia 3 give inertia 1.5 for a
    // wanted mass of 1. The centre of mass stays where the shapes put it.
    md.I *= m / md.mass;
  } else {
    // Without shapes that weigh anything there is no ratio to scale by, so the body becomes a
    // point mass at its origin, with no rotational inertia.
    md.center.SetZero();
    md.I = 0.0f;
  }
  md.mass = m;
  body_->SetMassData(&md);
}

void PhysicsBody::ApplyChangedFields() {
  const Applied now = Current();
  if (now == applied_) return;
  // The setters record what they applied, so each one changes only what differs.
  if (now.bodyType != applied_.bodyType) SetBodyType(now.bodyType);
  if (now.gravityScale != applied_.gravityScale) SetGravityScale(now.gravityScale);
  if (now.linearDamping != applied_.linearDamping) SetLinearDamping(now.linearDamping);
  if (now.angularDamping != applied_.angularDamping)
    body_->SetAngularDamping(now.angularDamping > 0.0f ? now.angularDamping : 0.0f);
  if (now.freezeRotation != applied_.freezeRotation) SetFreezeRotation(now.freezeRotation);
  if (now.bullet != applied_.bullet) SetBullet(now.bullet);
  if (now.mass != applied_.mass) SetMass(now.mass);
  // Angular damping has no setter to record it, so without this line it would count as changed at
  // every later sync.
  applied_ = now;
}

void PhysicsBody::SyncFromEntity() {
  if (!body_) return;
  ApplyChangedFields();
  // Fields reach a disabled body too, but its pose does not. seenVersion_ is left alone here, and
  // OnEnable sets both.
  if (!body_->IsEnabled()) return;
  const std::uint64_t version = entity().TransformVersion();
  if (version == seenVersion_) return;
  seenVersion_ = version;
  body_->SetTransform(kb::ToB2(entity().Position()), entity().Rotation() * kDegToRad);
  Wake(body_);
}

void PhysicsBody::SyncToEntity() {
  if (!body_ || body_->GetType() == b2_staticBody || !body_->IsEnabled()) return;
  const Vec2 p = FromB2(body_->GetPosition());
  const float degrees = body_->GetAngle() * kRadToDeg;
  entity().SetPoseFromPhysics(p, degrees);
  if (!interpolate) entity().SetPoseFromPhysics(p, degrees);  // previous pose = this one
}

// ---- state ----------------------------------------------------------------------------

Vec2 PhysicsBody::Velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : Vec2{}; }

void PhysicsBody::SetVelocity(Vec2 velocity) {
  if (!body_) return;
  body_->SetLinearVelocity(kb::ToB2(velocity));
  // Box2D wakes a body that is given a nonzero velocity. It has to be on the awake list for its
  // new pose to be written back after the step.
  NoteAwake();
}

float PhysicsBody::AngularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0.0f; }

void PhysicsBody::SetAngularVelocity(float degreesPerSecond) {
  // Box2D would still turn a body with fixed rotation that is given a spin.
  if (!body_ || freezeRotation) return;
  body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
  NoteAwake();
}

void PhysicsBody::AddImpulse(Vec2 impulse) {
  if (!body_) return;
  body_->ApplyLinearImpulseToCenter(kb::ToB2(impulse), true);
  NoteAwake();
}

void PhysicsBody::AddForce(Vec2 force) {
  if (!body_) return;
  body_->ApplyForceToCenter(kb::ToB2(force), true);
  NoteAwake();
}

Vec2 PhysicsBody::Position() const { return body_ ? FromB2(body_->GetPosition()) : entity().Position(); }

void PhysicsBody::SetPosition(Vec2 worldPosition) {
  entity().SetPosition(worldPosition);
  if (!body_) return;
  body_->SetTransform(kb::ToB2(worldPosition), body_->GetAngle());
  Wake(body_);
  // Read after the entity has moved, so the version includes this move and the next SyncFromEntity
  // does not push the same pose and wake the body again.
  seenVersion_ = entity().TransformVersion();
}

float PhysicsBody::Rotation() const { return body_ ? body_->GetAngle() * kRadToDeg : entity().Rotation(); }

void PhysicsBody::SetRotation(float degrees) {
  entity().SetRotation(degrees);
  if (!body_) return;
  body_->SetTransform(body_->GetPosition(), degrees * kDegToRad);
  Wake(body_);
  seenVersion_ = entity().TransformVersion();
}

void PhysicsBody::SetBodyType(BodyType type) {
  bodyType = type;
  applied_.bodyType = bodyType;
  if (!body_ || body_->GetType() == ToB2(type)) return;
  // Comes before SetType, which destroys the body's contacts; afterwards the touching bodies could
  // no longer be found through them.
  WakeTouching(body_);
  body_->SetType(ToB2(type));  // wakes it
  NoteAwake();
  // SetType recomputes the mass from the shapes' densities, so `mass` has to be put back.
  ApplyMass();
}

void PhysicsBody::SetMass(float newMass) {
  mass = newMass;
  applied_.mass = mass;
  ApplyMass();
}

void PhysicsBody::SetGravityScale(float scale) {
  gravityScale = scale;
  applied_.gravityScale = gravityScale;
  if (body_) {
    body_->SetGravityScale(scale);
    // Box2D does not apply gravity to a sleeping body, so the new scale would have no effect until
    // something else woke it.
    Wake(body_);
  }
}

void PhysicsBody::SetLinearDamping(float damping) {
  linearDamping = damping;
  applied_.linearDamping = linearDamping;
  if (body_) body_->SetLinearDamping(damping > 0.0f ? damping : 0.0f);
}

void PhysicsBody::SetFreezeRotation(bool freeze) {
  freezeRotation = freeze;
  applied_.freezeRotation = freezeRotation;
  if (!body_) return;
  body_->SetFixedRotation(freeze);
  // Changing fixed rotation makes Box2D reset the mass data from the shapes, which would lose
  // `mass`.
  ApplyMass();
}

void PhysicsBody::SetBullet(bool on) {
  bullet = on;
  applied_.bullet = bullet;
  if (body_) body_->SetBullet(on);
}

// False without a Box2D body, so this is not the exact opposite of being simulated.
bool PhysicsBody::IsSleeping() const { return body_ && !body_->IsAwake(); }

void PhysicsBody::WakeUp() {
  if (body_) Wake(body_);
}

bool PhysicsBody::IsTouchingLayers(LayerMask mask) const {
  for (const Collider* c : colliders_)
    if (c->IsTouchingLayers(mask)) return true;
  return false;
}

}  // namespace kb
