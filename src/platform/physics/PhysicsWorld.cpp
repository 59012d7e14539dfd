#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"

namespace kb {

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) { engine_.physics = this; }

PhysicsWorld::~PhysicsWorld() {
  if (engine_.physics == this) engine_.physics = nullptr;
}

}  // namespace kb
