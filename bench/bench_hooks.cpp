// Cost of dispatching the per-frame hook to 10,000 components through the engine,
// against a plain loop of virtual calls over the same objects (the floor). Prints the
// ratio of the two at the end, like the other benchmarks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "RunTimes.h"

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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kb::bench::RunTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  const double engineNsPerFrame = times.Ns("BM_EngineFrameHooks"), rawNsPerFrame = times.Ns("BM_RawVirtualCalls");
  if (engineNsPerFrame > 0.0 && rawNsPerFrame > 0.0)
    std::printf("10,000 per-frame hooks: engine frame / raw virtual calls: %.3f (%.2f ns against %.2f ns a component)\n",
                engineNsPerFrame / rawNsPerFrame, engineNsPerFrame / 10000.0, rawNsPerFrame / 10000.0);
  benchmark::Shutdown();
  return 0;
}
