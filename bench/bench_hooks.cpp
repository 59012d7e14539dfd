// Cost of dispatching the per-frame hook to 10,000 components through the engine,
// against a plain loop of virtual calls over the same objects (the floor).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

class Spinner : public kb::Component {
 public:
  float angle = 0.0f;
  void OnFrame() override { angle += 0.5f; }
};

// Components without a per-frame hook must cost nothing per frame.
class Idle : public kb::Component {};

void BM_EngineFrameHooks(benchmark::State& state) {
  kb::Log::SetStderrInfo(false);
  kb::Engine engine(kb::EngineConfig{});
  for (int i = 0; i < state.range(0); ++i) {
    kb::Entity& e = engine.CreateEntity("e");
    e.AddComponent<Spinner>();
    e.AddComponent<Idle>();
  }
  engine.RunFrame(1.0f / 60.0f);
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrameHooks)->Arg(10000);

void BM_RawVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<kb::Component>> objects;
  for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<Spinner>());
  for (auto _ : state) {
    for (auto& o : objects) o->OnFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawVirtualCalls)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
