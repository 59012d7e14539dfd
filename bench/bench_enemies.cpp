// The cost of enemies: a long strip of ground with 100 or 1,000 swordsmen that patrol
// their beats, cast their sight ray at the ninja every frame (a ray that the ground stops,
// as in the game) and chase and strike when they see it, against the same scene with the
// same bodies, colliders and animators but no enemy components (bodies at rest), and
// against bodies that are only walked to and fro by a bare velocity (what the patrol
// costs the physics alone). Whole frames through the engine (physics, hooks, routines,
// animators). Prints the ratios at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {
// Walks its body to and fro at the patrol speed, turning every 4/3 s: the physics work of
// a patrol without any enemy logic.
class BenchPacer : public Component {
 public:
  PhysicsBody* body = nullptr;
  float t = 0.0f;
  void OnFirstFrame() override { body = GetComponent<PhysicsBody>(); }
  void OnFrame() override {
    t += engine().time().deltaTime;
    const float v = static_cast<int>(t / 1.3333f) % 2 == 0 ? 1.5f : -1.5f;
    if (body) body->SetVelocity({v, body->Velocity().y});
  }
};
KB_REFLECT(BenchPacer) {}
}  // namespace kb

namespace {

enum Kind { kAtRest = 0, kEnemies = 1, kPaced = 2 };

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 3.0f;  // between enemies along the ground

std::string Scene(int enemies, int kind) {
  const float length = enemies * kSpacing + 20.0f;
  std::string s = R"({"entities": [
    {"name": "Ground", "layer": "Ground", "position": [)" + std::to_string(length * 0.5f) + R"(, -0.5],
     "components": [{"type": "BoxCollider", "size": [)" + std::to_string(length + 20.0f) + R"(, 1]}]},
    {"name": "Ninja", "tag": "Player", "layer": "Player", "position": [)" + std::to_string(length * 0.5f) + R"(, 0.65],
     "components": [{"type": "PhysicsBody", "freezeRotation": true}, {"type": "CapsuleCollider", "size": [0.56, 1.3]},
                    {"type": "PlayerHealth", "playerStats": "data/PlayerStats.json", "damageCooldownTime": 0.5}]})";
  for (int i = 0; i < enemies; ++i) {
    s += R"(, {"name": "Guard", "layer": "Enemy", "position": [)" + std::to_string(10.0f + i * kSpacing) + R"(, 0.7],
     "components": [{"type": "PhysicsBody", "freezeRotation": true}, {"type": "BoxCollider", "size": [0.7, 1.4]},
                    {"type": "Animator", "controller": "animations/swordsman.json"})";
    if (kind == kPaced) s += R"(, {"type": "BenchPacer"})";
    if (kind == kEnemies)
      s += R"(, {"type": "EnemyMovement", "moveSpeed": 1.5, "distanceLeft": 1, "distanceRight": 1, "playerLayer": ["Player", "Ground"]},
                {"type": "EnemyAttack", "attackRange": 1.4, "playerLayers": ["Player"], "attackDamage": 1},
                {"type": "EnemyHealth", "maxHealth": 12})";
    s += "]}";
  }
  return s + "]}";
}

std::unique_ptr<kb::Engine> MakeEngine(int enemies, int kind) {
  kb::Log::SetStderrInfo(false);
  kb::EngineConfig config;
  config.contentDir = KB_CONTENT_DIR;
  auto engine = std::make_unique<kb::Engine>(config);
  engine->AddService(std::make_unique<kb::PhysicsWorld>(*engine));
  engine->LoadSceneFromText(Scene(enemies, kind), "Bench");
  for (int i = 0; i < 120; ++i) engine->RunFrame(kFrame);  // settle, first frames done
  return engine;
}

void BM_EnemyFrame(benchmark::State& state) {
  auto engine = MakeEngine(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) engine->RunFrame(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EnemyFrame)
    ->ArgNames({"enemies", "kind"})
    ->Args({100, kAtRest})->Args({100, kPaced})->Args({100, kEnemies})
    ->Args({1000, kAtRest})->Args({1000, kPaced})->Args({1000, kEnemies})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// Prints the usual table, then the ratio per size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerFrame;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      // "BM_EnemyFrame/enemies:100/kind:1/min_time:1.000" -> "100/1"
      const std::string name = r.benchmark_name();
      const size_t n = name.find("enemies:"), k = name.find("/kind:");
      if (n == std::string::npos || k == std::string::npos) continue;
      const std::string key = name.substr(n + 8, k - n - 8) + "/" + name.substr(k + 6, 1);
      nsPerFrame[key] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int n : {100, 1000}) {
    const std::string base = std::to_string(n) + "/";
    const double rest = reporter.nsPerFrame[base + "0"], with = reporter.nsPerFrame[base + "1"],
                 paced = reporter.nsPerFrame[base + "2"];
    if (rest > 0.0 && with > 0.0 && paced > 0.0)
      std::printf("%d enemies: frame %.1f us; / same scene without enemy components %.2f; / bodies only walked %.2f\n",
                  n, with / 1000.0, with / rest, with / paced);
  }
  benchmark::Shutdown();
  return 0;
}
