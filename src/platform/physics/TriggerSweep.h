#pragma once
// Private to the physics service. Box2D sweeps solid shapes against each other so fast
// bodies do not tunnel, but trigger areas only test overlap at the end of each step: a
// shuriken (a small trigger) at 40 units per second moves 0.67 units a step and would
// skip a thin enemy. For moving bodies that carry triggers, these functions sweep each
// trigger shape that moved farther than half its size along the step's motion and
// report what it passed through.

#include "platform/physics/PhysicsWorld.h"

namespace kb {

/// Before the step: remember where every fast trigger body starts.
void SweepStart(PhysicsWorld::Impl& impl);
/// After the step: mark the trigger pairs met along the way that do not overlap now.
void SweepFastTriggers(PhysicsWorld::Impl& impl);

}  // namespace kb
