// The physics service against raw Box2D doing the same work: one world of 1,000 dynamic
// boxes over a floor, kept awake, and per body per step one downward ray cast against
// the ground layers and one circle overlap against the body layers. The engine side runs
// whole frames (physics-step hooks that make the queries, pose sync, contact tracking);
// the raw side calls Box2D directly. Prints the ratio of the two step times at the end.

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

struct EngineWorld {
  std::unique_ptr<kb::Engine> engine;
  std::vector<Prober*> probers;
  EngineWorld() {
    kb::Log::SetStderrInfo(false);
    kb::EngineConfig config;
    config.contentDir = KB_CONTENT_DIR;
    engine = std::make_unique<kb::Engine>(config);
    engine->AddService(std::make_unique<kb::PhysicsWorld>(*engine));
    const int groundLayer = engine->project().LayerIndex("Ground");
    const int bodyLayer = engine->project().LayerIndex("Enemy");
    kb::Entity& floor = engine->CreateEntity("Floor");
    floor.SetPosition({kColumns * 0.75f, -0.5f});
    floor.SetLayer(groundLayer);
    floor.AddComponent<kb::BoxCollider>().SetSize({kColumns * 1.5f + 10.0f, 1.0f});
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

struct RawWorld {
  b2World world{{0.0f, -25.0f}};
  std::vector<b2Body*> bodies;
  std::vector<b2Fixture*> found;
  int hits = 0;
  RawWorld() {
    b2BodyDef gd;
    gd.position.Set(kColumns * 0.75f, -0.5f);
    b2PolygonShape floor;
    floor.SetAsBox((kColumns * 1.5f + 10.0f) * 0.5f, 0.5f);
    b2FixtureDef fd;
    fd.shape = &floor;
    fd.friction = 0.4f;
    fd.filter.categoryBits = kGroundBit;
    world.CreateBody(&gd)->CreateFixture(&fd);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kBodies; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position = Spot(i);
      bd.fixedRotation = true;
      bd.allowSleep = false;
      b2Body* b = world.CreateBody(&bd);
      b2FixtureDef bf;
      bf.shape = &box;
      bf.density = 1.0f;
      bf.friction = 0.4f;
      bf.filter.categoryBits = kBodyBit;
      b->CreateFixture(&bf);
      bodies.push_back(b);
    }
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

double engineNsPerStep = 0.0, rawNsPerStep = 0.0;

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

// Prints the usual table, then the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
      if (r.benchmark_name().find("BM_EnginePhysicsStep") == 0) engineNsPerStep = ns;
      if (r.benchmark_name().find("BM_RawBox2DStep") == 0) rawNsPerStep = ns;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (engineNsPerStep > 0.0 && rawNsPerStep > 0.0) {
    const double ratio = engineNsPerStep / rawNsPerStep;
    std::printf("engine step / raw Box2D step: %.3f (overhead %.1f %%, limit 30 %%)\n", ratio, (ratio - 1.0) * 100.0);
  }
  benchmark::Shutdown();
  return 0;
}
