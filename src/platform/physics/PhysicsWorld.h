#pragma once
// The 2D physics service (bodies, colliders, queries, contacts).

#include "platform/core/EngineService.h"

namespace kb {

class Engine;

class PhysicsWorld : public EngineService {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

}  // namespace kb
