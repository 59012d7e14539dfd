// The physics service against raw Box2D doing the same work, in two worlds:
// - busy: 1,000 dynamic boxes over a floor, kept awake, and per body per step one
//   downward ray cast against the ground layers and one circle overlap against the body
//   layers;
// - resting: 2,000 crates asleep on a floor, 200 trigger areas (pickups) along it, and
//   one runner moving through them, its trigger enters counted.
// The engine side runs whole frames (physics-step hooks that make the queries, pose
// sync, contact tracking and dispatch); the raw side calls Box2D directly. Prints the
// ratio of the two step times of each world at the end.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "RunTimes.h"

namespace {

constexpr int kBodies = 1000;
constexpr int kColumns = 100;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kRay = 1.0f;      // ground check length
constexpr float kRadius = 0.75f;  // strike circle

b2Vec2 Spot(int i) { return {static_cast<float>(i % kColumns) * 1.5f, 0.5f + static_cast<float>(i / kColumns) * 1.2f}; }

// ---- through the engine --------------------------------------------------------------

// What a character does every physics step: look for ground, look for something to hit.
class Prober : public kb::Component {
 public:
  kb::LayerMask ground, targets;
  std::vector<kb::Collider*> found;
  int hits = 0;
  void OnPhysicsStep() override {
    kb::PhysicsWorld& world = *engine().physics;
    const kb::Vec2 p = entity().Position();
    if (world.Raycast(p, {0, -1}, kRay, ground)) ++hits;
    hits += world.OverlapCircle(p, kRadius, targets, found);
  }
};

// An engine on the game's content with the physics service alone.
std::unique_ptr<kb::Engine> PhysicsOnlyEngine() {
  kb::Log::SetStderrInfo(false);
  kb::EngineConfig config;
  config.contentDir = KB_CONTENT_DIR;
  auto engine = std::make_unique<kb::Engine>(config);
  engine->AddService(std::make_unique<kb::PhysicsWorld>(*engine));
  return engine;
}

// A floor on the ground layer, its top at 0, `width` wide around `centreX`.
void AddFloor(kb::Engine& engine, float centreX, float width) {
  kb::Entity& floor = engine.CreateEntity("Floor");
  floor.SetPosition({centreX, -0.5f});
  floor.SetLayer(engine.project().LayerIndex("Ground"));
  floor.AddComponent<kb::BoxCollider>().SetSize({width, 1.0f});
}

struct EngineWorld {
  std::unique_ptr<kb::Engine> engine;
  std::vector<Prober*> probers;
  EngineWorld() {
    engine = PhysicsOnlyEngine();
    const int bodyLayer = engine->project().LayerIndex("Enemy");
    AddFloor(*engine, kColumns * 0.75f, kColumns * 1.5f + 10.0f);
    for (int i = 0; i < kBodies; ++i) {
      kb::Entity& e = engine->CreateEntity("Box");
      e.SetPosition({Spot(i).x, Spot(i).y});
      e.SetLayer(bodyLayer);
      auto& body = e.AddComponent<kb::PhysicsBody>();
      body.SetFreezeRotation(true);
      body.b2body()->SetSleepingAllowed(false);
      e.AddComponent<kb::BoxCollider>().SetSize({1, 1});
      auto& p = e.AddComponent<Prober>();
      p.ground = engine->project().Mask({"Ground", "Destructible"});
      p.targets = engine->project().Mask({"Enemy", "Destructible"});
      p.found.reserve(16);
      probers.push_back(&p);
    }
    for (int i = 0; i < 120; ++i) engine->RunFrame(kStep);  // settle into stacks
  }
};

// ---- raw Box2D -----------------------------------------------------------------------

constexpr uint16 kGroundBit = 1 << 0;
constexpr uint16 kBodyBit = 1 << 1;

struct RawRay : b2RayCastCallback {
  bool hit = false;
  float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
    if (!(f->GetFilterData().categoryBits & kGroundBit) || f->IsSensor()) return -1.0f;
    hit = true;
    return fraction;
  }
};

struct RawOverlap : b2QueryCallback {
  b2CircleShape circle;
  b2Transform xf;
  std::vector<b2Fixture*>* out;
  bool ReportFixture(b2Fixture* f) override {
    if (!(f->GetFilterData().categoryBits & kBodyBit) || f->IsSensor()) return true;
    if (b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) out->push_back(f);
    return true;
  }
};

// The floor of a raw world, its top at 0, `width` wide around `centreX`; `fixture` gives
// all but the shape.
void RawFloor(b2World& world, float centreX, float width, b2FixtureDef fixture) {
  b2BodyDef bd;
  bd.position.Set(centreX, -0.5f);
  b2PolygonShape floor;
  floor.SetAsBox(width * 0.5f, 0.5f);
  fixture.shape = &floor;
  world.CreateBody(&bd)->CreateFixture(&fixture);
}

// A dynamic 1 x 1 box that does not turn; `fixture` gives all but the shape.
b2Body* RawCrate(b2World& world, b2Vec2 at, bool maySleep, b2FixtureDef fixture) {
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.position = at;
  bd.fixedRotation = true;
  bd.allowSleep = maySleep;
  b2Body* body = world.CreateBody(&bd);
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  fixture.shape = &box;
  body->CreateFixture(&fixture);
  return body;
}

struct RawWorld {
  b2World world{{0.0f, -25.0f}};
  std::vector<b2Body*> bodies;
  std::vector<b2Fixture*> found;
  int hits = 0;
  RawWorld() {
    b2FixtureDef floor;
    floor.friction = 0.4f;
    floor.filter.categoryBits = kGroundBit;
    RawFloor(world, kColumns * 0.75f, kColumns * 1.5f + 10.0f, floor);
    b2FixtureDef box;
    box.density = 1.0f;
    box.friction = 0.4f;
    box.filter.categoryBits = kBodyBit;
    for (int i = 0; i < kBodies; ++i) bodies.push_back(RawCrate(world, Spot(i), /*maySleep=*/false, box));
    found.reserve(16);
    for (int i = 0; i < 120; ++i) Step();
  }
  void Step() {
    for (b2Body* b : bodies) {
      const b2Vec2 p = b->GetPosition();
      RawRay ray;
      world.RayCast(&ray, p, p + b2Vec2(0.0f, -kRay));
      hits += ray.hit;
      RawOverlap q;
      q.circle.m_radius = kRadius;
      q.xf.Set(p, 0.0f);
      q.out = &found;
      found.clear();
      b2AABB box;
      box.lowerBound = p - b2Vec2(kRadius, kRadius);
      box.upperBound = p + b2Vec2(kRadius, kRadius);
      world.QueryAABB(&q, box);
      hits += static_cast<int>(found.size());
    }
    world.Step(kStep, 8, 3);
  }
};

void BM_EnginePhysicsStep(benchmark::State& state) {
  EngineWorld w;
  for (auto _ : state) w.engine->RunFrame(kStep);
  benchmark::DoNotOptimize(w.probers.front()->hits);
  state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_EnginePhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RawBox2DStep(benchmark::State& state) {
  RawWorld w;
  for (auto _ : state) w.Step();
  benchmark::DoNotOptimize(w.hits);
  state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);


// ---- the resting world ---------------------------------------------------------------

constexpr int kCrates = 2000;
constexpr int kCrateColumns = 400;
constexpr int kPickups = 200;
constexpr float kRunnerSpeed = 6.0f;
constexpr float kRestWidth = kCrateColumns * 1.25f;

b2Vec2 CrateSpot(int i) { return {static_cast<float>(i % kCrateColumns) * 1.25f, 0.5f + static_cast<float>(i / kCrateColumns) * 1.0f}; }
b2Vec2 PickupSpot(int i) { return {static_cast<float>(i) * kRestWidth / kPickups, 7.0f}; }

// Counts what enters a pickup.
class PickupCounter : public kb::Component {
 public:
  int* entered = nullptr;
  void OnTriggerEnter(kb::Collider&) override { ++*entered; }
};

// Runs back and forth above the crates, through the pickups.
class Runner : public kb::Component {
 public:
  kb::PhysicsBody* body = nullptr;
  void OnPhysicsStep() override {
    const float x = entity().Position().x;
    if (x > kRestWidth) direction = -1.0f;
    if (x < 0.0f) direction = 1.0f;
    body->SetVelocity({direction * kRunnerSpeed, 0.0f});
  }
  float direction = 1.0f;
};

struct EngineRestingWorld {
  std::unique_ptr<kb::Engine> engine;
  int entered = 0;
  EngineRestingWorld() {
    engine = PhysicsOnlyEngine();
    const int bodyLayer = engine->project().LayerIndex("Destructible");
    AddFloor(*engine, kRestWidth * 0.5f, kRestWidth + 10.0f);
    for (int i = 0; i < kCrates; ++i) {
      kb::Entity& e = engine->CreateEntity("Crate");
      e.SetPosition({CrateSpot(i).x, CrateSpot(i).y});
      e.SetLayer(bodyLayer);
      e.AddComponent<kb::PhysicsBody>().SetFreezeRotation(true);
      e.AddComponent<kb::BoxCollider>().SetSize({1, 1});
    }
    for (int i = 0; i < kPickups; ++i) {
      kb::Entity& e = engine->CreateEntity("Pickup");
      e.SetPosition({PickupSpot(i).x, PickupSpot(i).y});
      auto& area = e.AddComponent<kb::BoxCollider>();
      area.SetSize({0.8f, 0.8f});
      area.SetTrigger(true);
      e.AddComponent<PickupCounter>().entered = &entered;
    }
    kb::Entity& r = engine->CreateEntity("Runner");
    r.SetPosition({0.0f, 7.0f});
    auto& body = r.AddComponent<kb::PhysicsBody>();
    body.SetFreezeRotation(true);
    body.gravityScale = 0.0f;
    r.AddComponent<kb::BoxCollider>().SetSize({0.6f, 1.2f});
    r.AddComponent<Runner>().body = &body;
    for (int i = 0; i < 180; ++i) engine->RunFrame(kStep);  // the crates settle and fall asleep
  }
};

struct RawRestingWorld : b2ContactListener {
  b2World world{{0.0f, -25.0f}};
  b2Body* runner = nullptr;
  float direction = 1.0f;
  int entered = 0;
  void BeginContact(b2Contact* c) override {
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++entered;
  }
  RawRestingWorld() {
    world.SetContactListener(this);
    RawFloor(world, kRestWidth * 0.5f, kRestWidth + 10.0f, b2FixtureDef{});
    b2FixtureDef box;
    box.density = 1.0f;
    for (int i = 0; i < kCrates; ++i) RawCrate(world, CrateSpot(i), /*maySleep=*/true, box);
    b2PolygonShape pickup;
    pickup.SetAsBox(0.4f, 0.4f);
    for (int i = 0; i < kPickups; ++i) {
      b2BodyDef pd;
      pd.position = PickupSpot(i);
      b2FixtureDef pf;
      pf.shape = &pickup;
      pf.isSensor = true;
      world.CreateBody(&pd)->CreateFixture(&pf);
    }
    b2BodyDef rd;
    rd.type = b2_dynamicBody;
    rd.position.Set(0.0f, 7.0f);
    rd.fixedRotation = true;
    rd.gravityScale = 0.0f;
    runner = world.CreateBody(&rd);
    b2PolygonShape rs;
    rs.SetAsBox(0.3f, 0.6f);
    b2FixtureDef rf;
    rf.shape = &rs;
    rf.density = 1.0f;
    runner->CreateFixture(&rf);
    for (int i = 0; i < 180; ++i) Step();
  }
  void Step() {
    const float x = runner->GetPosition().x;
    if (x > kRestWidth) direction = -1.0f;
    if (x < 0.0f) direction = 1.0f;
    runner->SetLinearVelocity({direction * kRunnerSpeed, 0.0f});
    world.Step(kStep, 8, 3);
  }
};

int AwakeBodies(b2World& world) {
  int awake = 0;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) awake += b->GetType() == b2_dynamicBody && b->IsAwake();
  return awake;
}

void BM_EngineRestingStep(benchmark::State& state) {
  EngineRestingWorld w;
  for (auto _ : state) w.engine->RunFrame(kStep);
  state.counters["entered"] = w.entered;
  int awake = 0;
  for (kb::PhysicsBody* b : w.engine->FindAll<kb::PhysicsBody>()) awake += b->b2body()->IsAwake();
  state.counters["awake"] = awake;
}
BENCHMARK(BM_EngineRestingStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RawRestingStep(benchmark::State& state) {
  RawRestingWorld w;
  for (auto _ : state) w.Step();
  state.counters["entered"] = w.entered;
  state.counters["awake"] = AwakeBodies(w.world);
}
BENCHMARK(BM_RawRestingStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The overhead of the engine over raw Box2D in one world, when both sides ran.
void PrintOverhead(const char* world, double engineNs, double rawNs, int limitPercent) {
  if (engineNs <= 0.0 || rawNs <= 0.0) return;
  const double ratio = engineNs / rawNs;
  std::printf("%s: engine step / raw Box2D step: %.3f (overhead %.1f %%, limit %d %%)\n", world, ratio,
              (ratio - 1.0) * 100.0, limitPercent);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kb::bench::RunTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  PrintOverhead("busy world", times.Ns("BM_EnginePhysicsStep"), times.Ns("BM_RawBox2DStep"), 30);
  // Resting bodies cost the engine next to nothing on top of Box2D.
  PrintOverhead("resting world (2,000 sleeping crates, 200 pickups)", times.Ns("BM_EngineRestingStep"),
                times.Ns("BM_RawRestingStep"), 10);
  benchmark::Shutdown();
  return 0;
}
