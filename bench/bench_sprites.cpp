// Cost of drawing 1,000 and 5,000 sprites through the engine (SpriteRenderer components
// in an offscreen engine, drawn by the graphics service) against the same sprites drawn
// with plain SDL_RenderCopy, in the game's real set-up on SDL's software renderer: the
// world drawn into a 640x360 target with every sprite 1:1, then that target scaled once
// to the 1280x720 surface. Same sheet, same frames, same places (random from a fixed
// seed), same background fill. Each frame is drawn to the end (the renderer's queue
// flushed). Prints engine time / raw time for each count; the engine should stay within
// 1.3x.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/SpriteSheet.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;          // the surface (the window)
constexpr int kViewWidth = 640, kViewHeight = 360;   // the world's target, 1:1 art pixels
constexpr const char* kSheet = "sprites/ninja.json";
constexpr const char* kFrames[] = {"idle_0", "idle_1", "idle_2", "idle_3", "run_0", "run_1"};
constexpr int kFrameCount = static_cast<int>(sizeof(kFrames) / sizeof(kFrames[0]));
// The engine's default view: 640x360 logical pixels, 32 per unit, scaled 2x to the
// 1280x720 surface; the camera at the origin shows x in [-10, 10], y in [-5.625, 5.625].
constexpr float kViewHalfW = 10.0f, kViewHalfH = 5.625f, kViewPixelsPerUnit = 32.0f;
const SDL_Color kBackground{28, 24, 64, 255};

struct Placement {
  int frame;
  float x, y;  // world units, the sprite's pivot
};

std::vector<Placement> Placements(int count) {
  std::mt19937 rng(20261223u);
  std::uniform_real_distribution<float> px(-kViewHalfW + 0.8f, kViewHalfW - 0.8f);
  std::uniform_real_distribution<float> py(-kViewHalfH, kViewHalfH - 1.5f);
  std::vector<Placement> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back({i % kFrameCount, px(rng), py(rng)});
  return out;
}

std::map<int, double> g_rawNs;     // per frame, by sprite count
std::map<int, double> g_engineNs;  // per frame, by sprite count

void BM_RawSdlSprites(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  kb::Log::SetStderrInfo(false);
  // The same sheet the engine reads: its frames (parsed by the engine's loader, not
  // timed) and its image, decoded and converted the way the engine does.
  kb::Engine engine(kb::EngineConfig{KB_CONTENT_DIR, "", true, 1});
  std::string error;
  auto sheet = engine.assets().Get<kb::SpriteSheet>(kSheet, &error);
  if (!sheet) {
    state.SkipWithError(error.c_str());
    return;
  }
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  SDL_Surface* loaded = IMG_Load((std::string(KB_CONTENT_DIR) + "/sprites/ninja.png").c_str());
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  SDL_Texture* texture = rgba ? SDL_CreateTextureFromSurface(renderer, rgba) : nullptr;
  SDL_FreeSurface(loaded);
  SDL_FreeSurface(rgba);
  if (!texture) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);

  SDL_Texture* view = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kViewWidth, kViewHeight);
  if (!view) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetTextureBlendMode(view, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(view, SDL_ScaleModeNearest);

  struct Copy {
    SDL_Rect src;
    SDL_Rect dst;
  };
  std::vector<Copy> copies;
  for (const Placement& p : Placements(count)) {
    const kb::SpriteFrame& f = sheet->frames[static_cast<size_t>(sheet->FrameIndex(kFrames[p.frame]))];
    const int left = static_cast<int>(SDL_roundf((p.x + kViewHalfW) * kViewPixelsPerUnit - f.pivot.x * f.w));
    const int top = static_cast<int>(SDL_roundf((kViewHalfH - p.y) * kViewPixelsPerUnit - (1.0f - f.pivot.y) * f.h));
    copies.push_back({{f.x, f.y, f.w, f.h}, {left, top, f.w, f.h}});
  }
  const SDL_Rect clip{0, 0, kViewWidth, kViewHeight};
  const SDL_Rect window{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, view);
    SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, &clip);
    for (const Copy& c : copies) SDL_RenderCopy(renderer, texture, &c.src, &c.dst);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, view, nullptr, &window);
    SDL_RenderFlush(renderer);
  }
  SDL_DestroyTexture(view);
  state.SetItemsProcessed(state.iterations() * count);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

void BM_EngineSprites(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  kb::Log::SetStderrInfo(false);
  kb::Engine engine(kb::EngineConfig{KB_CONTENT_DIR, "", true, 1});
  kb::GraphicsOptions options;
  options.headless = true;
  options.width = kWidth;
  options.height = kHeight;
  auto& graphics = static_cast<kb::Graphics&>(engine.AddService(std::make_unique<kb::Graphics>(engine, options)));
  if (!graphics.Ok()) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  kb::Entity& cam = engine.CreateEntity("Main Camera");
  auto& camera = cam.AddComponent<kb::Camera>();
  camera.backgroundColor = {kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1.0f};
  std::vector<kb::SpriteRef> frames(kFrameCount);
  for (int i = 0; i < kFrameCount; ++i) {
    std::string error;
    if (!kb::SpriteRef::Parse(engine, std::string(kSheet) + "#" + kFrames[i], frames[static_cast<size_t>(i)], error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  for (const Placement& p : Placements(count)) {
    kb::Entity& e = engine.CreateEntity("Sprite");
    e.SetLocalPosition({p.x, p.y});
    e.AddComponent<kb::SpriteRenderer>().sprite = frames[static_cast<size_t>(p.frame)];
  }
  engine.RunFrame(1.0f / 60.0f);  // first frames, texture made
  graphics.Render();
  if (graphics.Stats().quads != count) {
    state.SkipWithError(("the engine drew " + std::to_string(graphics.Stats().quads) + " quads").c_str());
    return;
  }
  for (auto _ : state) graphics.Render();
  state.counters["batches"] = graphics.Stats().batches;
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_RawSdlSprites)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EngineSprites)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each run's time per frame; the raw runs come first, so each engine run is shown
// with its ratio to the raw run of the same count ("vs_raw").
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown = runs;
    for (Run& r : shown) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0 || r.error_occurred) continue;
      const double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
      const std::string name = r.benchmark_name();
      const int count = std::stoi(name.substr(name.find('/') + 1));
      if (name.rfind("BM_RawSdlSprites", 0) == 0) {
        g_rawNs[count] = ns;
      } else if (name.rfind("BM_EngineSprites", 0) == 0) {
        g_engineNs[count] = ns;
        if (auto raw = g_rawNs.find(count); raw != g_rawNs.end() && raw->second > 0.0)
          r.counters["vs_raw"] = benchmark::Counter(ns / raw->second);
      }
    }
    ConsoleReporter::ReportRuns(shown);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int status = 0;
  for (const auto& [count, engineNs] : g_engineNs) {
    auto raw = g_rawNs.find(count);
    if (raw == g_rawNs.end() || raw->second <= 0.0) continue;
    const double ratio = engineNs / raw->second;
    std::printf("%d sprites: engine %.3f ms / raw SDL %.3f ms per frame = %.3f (limit 1.30)\n", count, engineNs / 1e6,
                raw->second / 1e6, ratio);
    if (ratio > 1.3) status = 1;
  }
  return status;
}
