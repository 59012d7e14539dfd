#pragma once
// Helpers for the physics tests: a headless game on the shipped project settings
// (layers, gravity -25), entities with bodies and colliders built in code, and a
// component that writes down every contact hook it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestGame.h"

namespace kb::test {

/// Records contact hooks as "enter Other", "stay Other", "leave Other", "begin Other",
/// "end Other" (Other = the other collider's entity name).
class ContactLog : public Component {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;  // begin and end, as received
  /// Also receives the events; outlives the component when its entity is removed.
  std::vector<std::string>* sink = nullptr;
  void OnTriggerEnter(Collider& other) override { Add("enter " + other.entity().name()); }
  void OnTriggerStay(Collider& other) override { Add("stay " + other.entity().name()); }
  void OnTriggerLeave(Collider& other) override { Add("leave " + other.entity().name()); }
  void OnCollisionBegin(const Collision& c) override {
    Add("begin " + c.otherEntity().name());
    collisions.push_back(c);
  }
  void OnCollisionEnd(const Collision& c) override {
    Add("end " + c.otherEntity().name());
    collisions.push_back(c);
  }
  void Add(std::string e) {
    if (sink) sink->push_back(e);
    events.push_back(std::move(e));
  }
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  TestGame game;

  Engine& engine() { return game.engine(); }
  PhysicsWorld& world() { return *engine().physics; }
  int Layer(const char* name) { return engine().project().LayerIndex(name); }
  LayerMask Mask(std::initializer_list<std::string_view> names) { return engine().project().Mask(names); }

  Entity& Make(const std::string& name, Vec2 position, const char* layer = "Default") {
    Entity& e = engine().CreateEntity(name);
    e.SetPosition(position);
    e.SetLayer(Layer(layer));
    return e;
  }
  /// A box collider, static unless `type` is given.
  Entity& Box(const std::string& name, Vec2 position, Vec2 size, const char* layer = "Ground",
              bool trigger = false) {
    Entity& e = Make(name, position, layer);
    auto& box = e.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    box.Rebuild();
    return e;
  }
  /// A dynamic body with a box collider.
  Entity& Body(const std::string& name, Vec2 position, Vec2 size, const char* layer = "Default",
               float gravityScale = 1.0f, bool trigger = false) {
    Entity& e = Make(name, position, layer);
    auto& body = e.AddComponent<PhysicsBody>();
    body.SetGravityScale(gravityScale);
    body.SetFreezeRotation(true);
    auto& box = e.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    box.Rebuild();
    return e;
  }
  PhysicsBody& BodyOf(Entity& e) { return *e.GetComponent<PhysicsBody>(); }
  ContactLog& Record(Entity& e) { return e.AddComponent<ContactLog>(); }
  void Step(int frames = 1) { game.Step(frames); }
};

}  // namespace kb::test
