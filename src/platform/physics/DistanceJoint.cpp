/*
 * Holds a body at a set distance, or within a maximum distance, of another body or of the world's
 * ground body, using a Box2D distance joint. The public fields are plain data: a snapshot of them
 * is stored when the joint is built, and the sync compares it with the current values to find
 * edits. Enabling builds the joint, disabling or removing destroys it, and both paths need the
 * world pointer taken at creation.
 */
#include "platform/physics/DistanceJoint.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace kb {

KB_REFLECT(DistanceJoint) {
  t.Field("connectedBody", &DistanceJoint::connectedBody);
  t.Field("anchor", &DistanceJoint::anchor);
  t.Field("connectedAnchor", &DistanceJoint::connectedAnchor);
  t.Field("distance", &DistanceJoint::distance);
  t.Field("autoDistance", &DistanceJoint::autoDistance);
  t.Field("maxDistanceOnly", &DistanceJoint::maxDistanceOnly);
  t.Field("enableCollision", &DistanceJoint::enableCollision);
  t.Op("SetDistance", &DistanceJoint::SetDistance);
}

DistanceJoint::~DistanceJoint() = default;

PhysicsBody* DistanceJoint::OwnBody() const { return entity().GetComponentInParent<PhysicsBody>(); }

void DistanceJoint::OnCreate() {
  world_ = engine().physics;
  if (world_) world_->impl().Register(*this);
}

void DistanceJoint::OnEnable() { Build(); }

void DistanceJoint::OnDisable() { Destroy(); }

void DistanceJoint::OnRemove() {
  // The joint must go first, because Destroy needs world_ to reach Box2D.
  Destroy();
  if (world_) world_->impl().Unregister(*this);
  world_ = nullptr;
}

// Drops the pointers without calling Box2D, so a later Destroy or Build does nothing.
void DistanceJoint::ForgetWorld() {
  joint_ = nullptr;
  world_ = nullptr;
}

DistanceJoint::Built DistanceJoint::Wanted() const {
  Built b;
  b.connected = connectedBody.Id();
  b.anchor = anchor;
  b.connectedAnchor = connectedAnchor;
  b.distance = distance;
  b.maxDistanceOnly = maxDistanceOnly;
  b.enableCollision = enableCollision;
  b.autoDistance = autoDistance;
  return b;
}

void DistanceJoint::Destroy() {
  if (joint_ && world_) {
    // Both bodies are read here because DestroyJoint frees the joint.
    NoteAwake(joint_->GetBodyA());  // Box2D wakes both
    NoteAwake(joint_->GetBodyB());
    world_->impl().world.DestroyJoint(joint_);
  }
  joint_ = nullptr;
}

void DistanceJoint::Build() {
  Destroy();
  if (!world_ || !IsActiveAndEnabled()) return;
  PhysicsBody* own = OwnBody();
  b2Body* a = own ? own->EnsureBody() : nullptr;
  PhysicsBody* other = connectedBody.Get();
  b2Body* b = other ? other->EnsureBody() : world_->impl().ground;
  if (!a || !b || a == b) {
    // Logged once per run of failures; a successful build clears the flag. Storing the failed
    // settings keeps the sync from trying again until a field changes.
    if (!reportedNoBody_)
      Log::Error("entity '" + entity().Path() + "', DistanceJoint: " +
                 (!a ? std::string("needs a PhysicsBody on its entity") : std::string("connects its body to itself")));
    reportedNoBody_ = true;
    built_ = Wanted();
    return;
  }
  reportedNoBody_ = false;
  b2DistanceJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.localAnchorA = ToB2(anchor);
  def.localAnchorB = ToB2(connectedAnchor);
  // The measured length is written back to the field before the snapshot is taken, so it does not
  // count as an edit.
  if (autoDistance)
    distance = b2Distance(a->GetWorldPoint(def.localAnchorA), b->GetWorldPoint(def.localAnchorB));
  const float length = distance > b2_linearSlop ? distance : b2_linearSlop;
  def.length = length;
  // With distance 3, maxDistanceOnly lets the anchors move anywhere from b2_linearSlop to 3 apart;
  // otherwise both limits are 3. A distance of 0 becomes b2_linearSlop.
  def.minLength = maxDistanceOnly ? b2_linearSlop : length;
  def.maxLength = length;
  def.stiffness = 0.0f;  // rigid
  def.damping = 0.0f;
  def.collideConnected = enableCollision;
  joint_ = world_->impl().world.CreateJoint(&def);
  Wake(a);
  Wake(b);
  built_ = Wanted();
}

void DistanceJoint::SyncBeforeStep() {
  if (!world_ || !IsActiveAndEnabled()) return;
  const Built wanted = Wanted();
  // A missing joint forces a build even with equal settings, unless that failure was already
  // reported.
  if (wanted == built_ && (joint_ || reportedNoBody_)) return;
  Built sameButLength = built_;
  sameButLength.distance = wanted.distance;
  if (joint_ && sameButLength == wanted) {
    // Only the distance changed: retune the link in place.
    auto* j = static_cast<b2DistanceJoint*>(joint_);
    const float length = distance > b2_linearSlop ? distance : b2_linearSlop;
    j->SetMaxLength(length);
    j->SetMinLength(maxDistanceOnly ? b2_linearSlop : length);
    j->SetLength(length);
    Wake(j->GetBodyA());
    Wake(j->GetBodyB());
    built_ = wanted;
    return;
  }
  Build();
}

void DistanceJoint::ForgetBody(PhysicsBody& body) {
  if (!joint_) return;
  const bool own = joint_->GetBodyA() == body.b2body();
  const bool connected = joint_->GetBodyB() == body.b2body();
  if (!own && !connected) return;
  if (connected && !own) {
    // Without a connected body the anchor is a world point, so the link stays pinned where it was.
    // It must be read before Destroy clears the joint.
    connectedAnchor = FromB2(joint_->GetAnchorB());
    connectedBody.Reset();
  }
  Destroy();
  built_ = {};  // rebuilt at the next step, if there is still something to hold
}

Vec2 DistanceJoint::WorldAnchor() const {
  if (joint_) return FromB2(joint_->GetAnchorA());
  PhysicsBody* own = OwnBody();
  // Without a body the anchor is a plain offset, not turned by the entity's rotation.
  return own ? own->entity().TransformPoint(anchor) : entity().Position() + anchor;
}

Vec2 DistanceJoint::ConnectedWorldAnchor() const {
  if (joint_) return FromB2(joint_->GetAnchorB());
  PhysicsBody* other = connectedBody.Get();
  return other ? other->entity().TransformPoint(connectedAnchor) : connectedAnchor;
}

}  // namespace kb
