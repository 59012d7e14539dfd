/*
 * Catches trigger contacts that a fast body would jump over within one step. SweepStart runs
 * before the step and stores each moving trigger body's centre of mass and angle;
 * SweepFastTriggers runs after it and rebuilds the motion from that pose to the current one. A box
 * query around both ends finds candidates, a time-of-impact test confirms them, and hits go to the
 * contact tracker through MarkSwept. Both share impl.sweeping, so they must run as a pair around
 * the same step.
 */
#include "platform/physics/TriggerSweep.h"

#include <box2d/b2_time_of_impact.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace kb {

namespace {

// Whether shape child `childA` moving along `sweepA` meets the still shape child of `b`.
bool SweptTouch(const b2Fixture& a, int childA, const b2Sweep& sweepA, const b2Fixture& b, int childB) {
  b2TOIInput input;
  input.proxyA.Set(a.GetShape(), childA);
  input.proxyB.Set(b.GetShape(), childB);
  input.sweepA = sweepA;
  const b2Body* bodyB = b.GetBody();
  input.sweepB.localCenter = bodyB->GetLocalCenter();
  // Start and end are both the pose after the step, so the other shape counts as standing still
  // there even if its body moved meanwhile.
  input.sweepB.c0 = input.sweepB.c = bodyB->GetWorldCenter();
  input.sweepB.a0 = input.sweepB.a = bodyB->GetAngle();
  input.sweepB.alpha0 = 0.0f;
  input.tMax = 1.0f;
  b2TOIOutput output;
  b2TimeOfImpact(&output, &input);
  // Overlapped means the shapes already met where the sweep starts; separated or failed results
  // count as no hit.
  return output.state == b2TOIOutput::e_touching || output.state == b2TOIOutput::e_overlapped;
}

}  // namespace

void SweepStart(PhysicsWorld::Impl& impl) {
  impl.sweeping.clear();
  // Bodies asleep do not move: only the awake list (in the order bodies came in) counts.
  for (PhysicsBody* pb : impl.awake) {
    b2Body* body = pb->b2body();
    if (!body->IsAwake() || !body->IsEnabled() || body->GetType() == b2_staticBody || !pb->HasTriggers()) continue;
    pb->sweepFrom = FromB2(body->GetWorldCenter());
    pb->sweepFromAngle = body->GetAngle();
    impl.sweeping.push_back(pb);
  }
}

void SweepFastTriggers(PhysicsWorld::Impl& impl) {
  for (PhysicsBody* pb : impl.sweeping) {
    b2Body* body = pb->b2body();
    const b2Vec2 from = ToB2(pb->sweepFrom);
    const b2Vec2 to = body->GetWorldCenter();
    b2Sweep sweep;
    sweep.localCenter = body->GetLocalCenter();
    sweep.c0 = from;
    sweep.c = to;
    sweep.a0 = pb->sweepFromAngle;
    sweep.a = body->GetAngle();
    sweep.alpha0 = 0.0f;
    b2Transform start;
    start.q.Set(sweep.a0);
    // The sweep follows the centre of mass, but shapes are placed from the body origin, so the
    // rotated local centre is taken off.
    start.p = from - b2Mul(start.q, sweep.localCenter);

    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      if (!f->IsSensor()) continue;
      Collider* self = ColliderOf(f);
      if (!self) continue;
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        b2AABB a0, a1, box;
        f->GetShape()->ComputeAABB(&a0, start, child);
        f->GetShape()->ComputeAABB(&a1, body->GetTransform(), child);
        box.Combine(a0, a1);
        // Only a step that moved the shape by more than its own size can skip anything.
        const b2Vec2 extent = a1.upperBound - a1.lowerBound;
        const b2Vec2 moved = to - from;
        // Passing half the extent on either axis is enough: a 0.5 by 0.5 box moving 0.67 along x
        // exceeds 0.25 and is swept; one moving 0.2 on both axes is skipped.
        if (std::fabs(moved.x) < 0.5f * extent.x && std::fabs(moved.y) < 0.5f * extent.y) continue;

        struct Query : b2QueryCallback {
          PhysicsWorld::Impl* impl;
          b2Fixture* self;
          int child;
          const b2Sweep* sweep;
          Collider* selfCollider;
          bool ReportFixture(b2Fixture* other) override {
            // Returning true keeps the query going, so one motion can mark several colliders.
            if (other->GetBody() == self->GetBody()) return true;
            Collider* oc = ColliderOf(other);
            if (!oc) return true;
            // Box2D's own rules: at least one dynamic body, the layers and ignored pairs.
            if (other->GetBody()->GetType() != b2_dynamicBody && self->GetBody()->GetType() != b2_dynamicBody)
              return true;
            if (!impl->contacts.ShouldCollide(self, other)) return true;
            if (impl->contacts.IsTouching(*selfCollider, *oc)) return true;
            for (int c = 0; c < other->GetShape()->GetChildCount(); ++c) {
              // One child that meets the sweep settles the whole pair.
              if (SweptTouch(*self, child, *sweep, *other, c)) {
                impl->contacts.MarkSwept(*selfCollider, *oc);
                break;
              }
            }
            return true;
          }
        } query;
        query.impl = &impl;
        query.self = f;
        query.child = child;
        query.sweep = &sweep;
        query.selfCollider = self;
        impl.world.QueryAABB(&query, box);
      }
    }
  }
}

}  // namespace kb
