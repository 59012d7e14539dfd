#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/internal/PhysicsInternal.h"
#include "platform/physics/PlatformEffector.h"
#include "platform/physics/internal/ShapeBuilder.h"

namespace kb {

KB_REFLECT(Collider) {
  t.Field("offset", &Collider::offset);
  t.Field("isTrigger", &Collider::isTrigger);
  t.Field("friction", &Collider::friction);
  t.Field("bounciness", &Collider::bounciness);
  t.Op("SetTrigger", &Collider::SetTrigger);
}

Collider::~Collider() = default;

std::string Collider::Describe() const {
  return "entity '" + entity().Path() + "', " + std::string(TypeName());
}

void Collider::OnCreate() {
  world_ = engine().physics;
  if (!world_) return;
  serial_ = world_->impl().nextSerial++;
  world_->impl().Register(*this);
  effector_ = GetComponent<PlatformEffector>();
}

void Collider::OnEnable() { Attach(); }

void Collider::OnDisable() { Detach(); }

void Collider::OnRemove() {
  Detach();
  if (!world_) return;
  PhysicsWorld::Impl& im = world_->impl();
  im.Unregister(*this);
  if (!im.ignored.empty())
    std::erase_if(im.ignored, [s = serial_](std::uint64_t key) {
      return static_cast<std::uint32_t>(key >> 32) == s || static_cast<std::uint32_t>(key) == s;
    });
  if (ownBody_) im.world.DestroyBody(ownBody_);
  ownBody_ = nullptr;
  world_ = nullptr;
}

void Collider::ForgetWorld() {
  syncQueued = false;
  fixtures_.clear();
  inAreaList_ = false;
  ownBody_ = attachedTo_ = nullptr;
  home_ = nullptr;
  attached_ = false;
  world_ = nullptr;
}

// A body on its way out (removed this frame) is no home: its colliders move on when
// it goes.
PhysicsBody* Collider::FindHome() const {
  // Runs whenever the entity moves (a chasing enemy, every frame): no list is built.
  for (const Entity* e = &entity(); e; e = e->parent())
    for (const auto& c : e->components())
      if (auto* body = dynamic_cast<PhysicsBody*>(c.get()); body && !body->IsRemoved()) return body;
  return nullptr;
}

Collider::Pose Collider::RelativePose() const {
  const Entity& e = entity();
  Pose p;
  const Vec3 s = e.LossyScale();
  p.scale = {s.x, s.y};
  if (!home_ || &home_->entity() == &e) return p;  // the body sits at the entity's own pose
  const Entity& be = home_->entity();
  p.position = (e.Position() - be.Position()).Rotated(-be.Rotation());
  p.rotation = e.Rotation() - be.Rotation();
  return p;
}

void Collider::Attach() {
  if (!world_ || attached_ || !IsActiveAndEnabled()) return;
  home_ = FindHome();
  b2Body* body = nullptr;
  if (home_) {
    body = home_->EnsureBody();
  } else {
    const b2Vec2 at = ToB2(entity().Position());
    const float angle = entity().Rotation() * kDegToRad;
    if (!ownBody_) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = at;
      def.angle = angle;
      ownBody_ = world_->impl().world.CreateBody(&def);
    } else {
      ownBody_->SetTransform(at, angle);
    }
    body = ownBody_;
  }
  if (!body) return;
  attached_ = true;
  attachedTo_ = body;
  pose_ = RelativePose();
  seenVersion_ = entity().TransformVersion();
  if (home_) home_->AttachCollider(*this);
  BuildFixtures();
}

void Collider::BuildFixtures() {
  b2FixtureDef def;
  def.friction = friction > 0.0f ? friction : 0.0f;
  def.restitution = bounciness > 0.0f ? bounciness : 0.0f;
  def.density = 1.0f;  // spreads the body's mass for rotation; PhysicsBody sets the total
  def.isSensor = isTrigger;
  builtTrigger_ = isTrigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  ShapeBuilder builder(*attachedTo_, def, {pose_.position, pose_.rotation, pose_.scale}, fixtures_);
  if (!BuildShapes(builder)) {
    DestroyFixtures();
    if (builder.error() != shapeError_) Log::Error(Describe() + ": " + builder.error() + "; the collider has no shape");
    shapeError_ = builder.error();
  } else {
    shapeError_.clear();
  }
  if (home_) home_->ApplyMass();
  const bool area = HasOutlineArea() && !fixtures_.empty();
  if (area != inAreaList_ && world_) {
    auto& list = world_->impl().areaColliders;
    if (area) list.push_back(this);
    else std::erase(list, this);
    inAreaList_ = area;
  }
}

void Collider::DestroyFixtures() {
  if (!fixtures_.empty()) {
    WakeTouching(attachedTo_);
    Wake(attachedTo_);
  }
  for (b2Fixture* f : fixtures_) attachedTo_->DestroyFixture(f);  // Box2D ends their contacts
  fixtures_.clear();
}

void Collider::Detach() {
  if (!attached_) return;
  attached_ = false;
  DestroyFixtures();
  if (home_) {
    home_->DetachCollider(*this);
    home_->ApplyMass();
  }
  if (inAreaList_ && world_) std::erase(world_->impl().areaColliders, this);
  inAreaList_ = false;
  home_ = nullptr;
  attachedTo_ = nullptr;
  if (world_) world_->impl().contacts.EndAllFor(*this);
}

void Collider::Rebuild() {
  if (!attached_) return;
  if (isTrigger != builtTrigger_) {
    // A trigger and a solid shape make different contacts: end the old ones properly.
    Detach();
    Attach();
    return;
  }
  // Contacts that go on touching the new shape carry on without hooks.
  DestroyFixtures();
  BuildFixtures();
}

void Collider::SyncFromEntity() {
  if (!attached_) return;
  const std::uint64_t version = entity().TransformVersion();
  if (version == seenVersion_) return;
  seenVersion_ = version;
  if (FindHome() != home_) {  // reparented under (or away from) a body
    Detach();
    Attach();
    return;
  }
  if (!home_) {
    WakeTouching(ownBody_);  // a door sliding away lets the crates resting on it fall
    ownBody_->SetTransform(ToB2(entity().Position()), entity().Rotation() * kDegToRad);
  }
  const Pose p = RelativePose();
  if (!(p == pose_)) {
    pose_ = p;
    Rebuild();
  }
}

void Collider::OnTransformChanged() {
  // A collider out of the world takes its entity's pose when it is put back.
  if (world_ && attached_) world_->impl().QueueMoved(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger) return;
  isTrigger = trigger;
  Rebuild();
}

void Collider::SetOffset(Vec2 newOffset) {
  offset = newOffset;
  Rebuild();
}

void Collider::OnLayerChanged() {
  for (b2Fixture* f : fixtures_) f->Refilter();
  if (attachedTo_ && attachedTo_->GetType() != b2_staticBody) Wake(attachedTo_);
  // Bodies resting against a static collider must look again too.
  WakeTouching(attachedTo_);
  if (world_ && !fixtures_.empty()) world_->impl().FindNewPairs();
}

Rect Collider::Bounds() const {
  if (fixtures_.empty()) {
    const Vec2 p = entity().Position();
    return {p.x, p.y, 0.0f, 0.0f};
  }
  b2Vec2 lo(0.0f, 0.0f), hi(0.0f, 0.0f);
  bool first = true;
  for (const b2Fixture* f : fixtures_) {
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      b2AABB a{};
      f->GetShape()->ComputeAABB(&a, attachedTo_->GetTransform(), child);
      lo = first ? a.lowerBound : b2Min(lo, a.lowerBound);
      hi = first ? a.upperBound : b2Max(hi, a.upperBound);
      first = false;
    }
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 Collider::BoundsCentre() const {
  const Rect r = Bounds();
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

namespace {
// The collider on the other side of a contact of `self`, or nullptr when the contact
// belongs to another collider of the same body or does not count as touching.
const Collider* OtherSide(const b2Contact* contact, const Collider& self) {
  if (!contact->IsTouching() || !contact->IsEnabled()) return nullptr;
  const Collider* a = ColliderOf(contact->GetFixtureA());
  const Collider* b = ColliderOf(contact->GetFixtureB());
  if (a == &self) return b;
  if (b == &self) return a;
  return nullptr;
}
}  // namespace

bool Collider::IsTouchingLayers(LayerMask mask) const {
  if (fixtures_.empty()) return false;
  for (const b2ContactEdge* ce = attachedTo_->GetContactList(); ce; ce = ce->next)
    if (const Collider* other = OtherSide(ce->contact, *this))
      if (mask.Contains(other->entity().layer())) return true;
  return false;
}

bool Collider::IsTouching(const Collider& other) const {
  if (fixtures_.empty()) return false;
  for (const b2ContactEdge* ce = attachedTo_->GetContactList(); ce; ce = ce->next)
    if (OtherSide(ce->contact, *this) == &other) return true;
  return false;
}

bool Collider::OverlapPoint(Vec2 point) const {
  for (const b2Fixture* f : fixtures_)
    if (f->TestPoint(ToB2(point))) return true;
  return OutlineAreaContains(point);
}

bool Collider::OutlineAreaContains(Vec2 worldPoint) const {
  if (!inAreaList_ || !attachedTo_) return false;
  // World -> body -> the entity's local space (the inverse of ShapeBuilder's pose).
  const Vec2 inBody = FromB2(b2MulT(attachedTo_->GetTransform(), ToB2(worldPoint)));
  const Vec2 turned = (inBody - pose_.position).Rotated(-pose_.rotation);
  if (pose_.scale.x == 0.0f || pose_.scale.y == 0.0f) return false;
  return OutlineAreaContainsLocal({turned.x / pose_.scale.x, turned.y / pose_.scale.y});
}

}  // namespace kb
