// A whole windowed frame of "Level 1" (window events, the game's frame, drawing and the
// present) against raw SDL drawing the same frame: the same sprites, tiles, light quads
// and interface, the same textures, window and software renderer. Run it under a
// virtual display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_level1_frame
//
// The raw side is what the engine asked of SDL in one steady frame: this program stands
// in front of SDL's drawing calls (its own definitions of them come first at link time),
// records the calls of one frame and replays them as a plain SDL program would issue
// them. Where the engine scales the world into the window itself (drawn into the window's
// corner and scaled up there, or read back from a target), the raw side draws it into a
// target and scales it with SDL's copy, the way such a program would. Blocks of frames
// alternate between the two sides; the ratio of the totals is printed at the end, and the
// engine should stay within 1.5x.

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/Options.h"
#include "platform/core/SdlEventListener.h"
#include "platform/app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/InputSystem.h"

namespace {

// ---- the recording --------------------------------------------------------------------

enum class Op { Target, Clip, NoClip, DrawColor, DrawBlend, Clear, Fill, FillF, Copy, CopyF, CopyExF, Geometry,
                ColorMod, AlphaMod, Blend, ScaleUp, ScaleUpInPlace };

struct Call {
  Op op;
  SDL_Texture* texture = nullptr;
  SDL_Rect src{}, dst{};
  SDL_FRect dstF{};
  bool hasSrc = false, hasDst = false;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  size_t vertices = 0, vertexCount = 0, indices = 0, indexCount = 0;
};

bool g_recording = false;
SDL_Texture* g_target = nullptr;  // the target drawn into, as the engine set it
// Where the engine scales the world into the window (the view's place in it).
SDL_Rect g_picture{};
// The raw side's own target for the world, where the engine draws the world into the
// window's corner and scales it up there.
SDL_Texture* g_rawWorld = nullptr;
std::vector<Call> g_calls;
std::vector<SDL_Vertex> g_vertices;
std::vector<int> g_indices;

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Record(const Call& c) {
  if (g_recording) g_calls.push_back(c);
}

}  // namespace

// The engine's drawing calls reach these first.
extern "C" {

int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
  static auto real = Real<int (*)(SDL_Renderer*, SDL_Texture*)>("SDL_SetRenderTarget");
  Record({.op = Op::Target, .texture = texture});
  g_target = texture;
  return real(renderer, texture);
}
// The engine reads the world back (a band of rows at a time, from the top) to scale it
// into the window by hand; the raw side scales it with SDL's copy instead, once, as a
// plain SDL program would.
int SDL_RenderReadPixels(SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch) {
  static auto real = Real<int (*)(SDL_Renderer*, const SDL_Rect*, Uint32, void*, int)>("SDL_RenderReadPixels");
  if (!rect || rect->y == 0) Record({.op = Op::ScaleUp, .texture = g_target});
  return real(renderer, rect, format, pixels, pitch);
}
// The engine locks the window's pixels to scale the world drawn into their corner up
// where it lies; the raw side draws the world into a target of its own and scales it
// with SDL's copy, as a plain SDL program would.
int SDL_LockSurface(SDL_Surface* surface) {
  static auto real = Real<int (*)(SDL_Surface*)>("SDL_LockSurface");
  Record({.op = Op::ScaleUpInPlace});
  return real(surface);
}
int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  static auto real = Real<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderSetClipRect");
  Call c{.op = rect ? Op::Clip : Op::NoClip};
  if (rect) c.dst = *rect;
  Record(c);
  return real(renderer, rect);
}
int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  static auto real = Real<int (*)(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8)>("SDL_SetRenderDrawColor");
  Record({.op = Op::DrawColor, .r = r, .g = g, .b = b, .a = a});
  return real(renderer, r, g, b, a);
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blend) {
  static auto real = Real<int (*)(SDL_Renderer*, SDL_BlendMode)>("SDL_SetRenderDrawBlendMode");
  Record({.op = Op::DrawBlend, .blend = blend});
  return real(renderer, blend);
}
int SDL_RenderClear(SDL_Renderer* renderer) {
  static auto real = Real<int (*)(SDL_Renderer*)>("SDL_RenderClear");
  Record({.op = Op::Clear});
  return real(renderer);
}
int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  static auto real = Real<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderFillRect");
  Call c{.op = Op::Fill, .hasDst = rect != nullptr};
  if (rect) c.dst = *rect;
  Record(c);
  return real(renderer, rect);
}
int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
  static auto real = Real<int (*)(SDL_Renderer*, const SDL_FRect*)>("SDL_RenderFillRectF");
  Call c{.op = Op::FillF, .hasDst = rect != nullptr};
  if (rect) c.dstF = *rect;
  Record(c);
  return real(renderer, rect);
}
int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst) {
  static auto real = Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>("SDL_RenderCopy");
  Call c{.op = Op::Copy, .texture = texture, .hasSrc = src != nullptr, .hasDst = dst != nullptr};
  if (src) c.src = *src;
  if (dst) c.dst = *dst;
  Record(c);
  return real(renderer, texture, src, dst);
}
int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
  static auto real = Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>("SDL_RenderCopyF");
  Call c{.op = Op::CopyF, .texture = texture, .hasSrc = src != nullptr, .hasDst = dst != nullptr};
  if (src) c.src = *src;
  if (dst) c.dstF = *dst;
  Record(c);
  return real(renderer, texture, src, dst);
}
int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst,
                      const double angle, const SDL_FPoint* center, const SDL_RendererFlip flip) {
  static auto real = Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                                  const SDL_FPoint*, SDL_RendererFlip)>("SDL_RenderCopyExF");
  Call c{.op = Op::CopyExF, .texture = texture, .hasSrc = src != nullptr, .hasDst = dst != nullptr, .flip = flip};
  if (src) c.src = *src;
  if (dst) c.dstF = *dst;
  Record(c);
  return real(renderer, texture, src, dst, angle, center, flip);
}
int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int numVertices,
                       const int* indices, int numIndices) {
  static auto real = Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>(
      "SDL_RenderGeometry");
  if (g_recording) {
    Call c{.op = Op::Geometry, .texture = texture};
    c.vertices = g_vertices.size();
    c.vertexCount = static_cast<size_t>(numVertices);
    g_vertices.insert(g_vertices.end(), vertices, vertices + numVertices);
    c.indices = g_indices.size();
    c.indexCount = indices ? static_cast<size_t>(numIndices) : 0;
    if (indices) g_indices.insert(g_indices.end(), indices, indices + numIndices);
    g_calls.push_back(c);
  }
  return real(renderer, texture, vertices, numVertices, indices, numIndices);
}
int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
  static auto real = Real<int (*)(SDL_Texture*, Uint8, Uint8, Uint8)>("SDL_SetTextureColorMod");
  Record({.op = Op::ColorMod, .texture = texture, .r = r, .g = g, .b = b});
  return real(texture, r, g, b);
}
int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 a) {
  static auto real = Real<int (*)(SDL_Texture*, Uint8)>("SDL_SetTextureAlphaMod");
  Record({.op = Op::AlphaMod, .texture = texture, .a = a});
  return real(texture, a);
}
int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blend) {
  static auto real = Real<int (*)(SDL_Texture*, SDL_BlendMode)>("SDL_SetTextureBlendMode");
  Record({.op = Op::Blend, .texture = texture, .blend = blend});
  return real(texture, blend);
}

}  // extern "C"

namespace {

// The raw side: the recorded frame, call for call, then the present.
void Replay(SDL_Renderer* renderer) {
  // Until the world is scaled up, what the engine drew into the window goes into the
  // raw side's own world target.
  bool world = std::any_of(g_calls.begin(), g_calls.end(), [](const Call& c) { return c.op == Op::ScaleUpInPlace; });
  if (world) SDL_SetRenderTarget(renderer, g_rawWorld);
  for (const Call& c : g_calls) {
    switch (c.op) {
      case Op::Target: SDL_SetRenderTarget(renderer, c.texture ? c.texture : world ? g_rawWorld : nullptr); break;
      case Op::Clip: SDL_RenderSetClipRect(renderer, &c.dst); break;
      case Op::NoClip: SDL_RenderSetClipRect(renderer, nullptr); break;
      case Op::DrawColor: SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); break;
      case Op::DrawBlend: SDL_SetRenderDrawBlendMode(renderer, c.blend); break;
      case Op::Clear: SDL_RenderClear(renderer); break;
      case Op::Fill: SDL_RenderFillRect(renderer, c.hasDst ? &c.dst : nullptr); break;
      case Op::FillF: SDL_RenderFillRectF(renderer, c.hasDst ? &c.dstF : nullptr); break;
      case Op::Copy: SDL_RenderCopy(renderer, c.texture, c.hasSrc ? &c.src : nullptr, c.hasDst ? &c.dst : nullptr); break;
      case Op::CopyF:
        SDL_RenderCopyF(renderer, c.texture, c.hasSrc ? &c.src : nullptr, c.hasDst ? &c.dstF : nullptr);
        break;
      case Op::CopyExF:
        SDL_RenderCopyExF(renderer, c.texture, c.hasSrc ? &c.src : nullptr, c.hasDst ? &c.dstF : nullptr, 0.0, nullptr,
                          c.flip);
        break;
      case Op::Geometry:
        SDL_RenderGeometry(renderer, c.texture, g_vertices.data() + c.vertices, static_cast<int>(c.vertexCount),
                           c.indexCount ? g_indices.data() + c.indices : nullptr, static_cast<int>(c.indexCount));
        break;
      case Op::ColorMod: SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b); break;
      case Op::AlphaMod: SDL_SetTextureAlphaMod(c.texture, c.a); break;
      case Op::Blend: SDL_SetTextureBlendMode(c.texture, c.blend); break;
      case Op::ScaleUp:
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, c.texture, nullptr, &g_picture);
        break;
      case Op::ScaleUpInPlace:
        world = false;
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, g_rawWorld, nullptr, &g_picture);
        break;
    }
  }
  SDL_RenderPresent(renderer);
}

void PumpEvents(const std::vector<kb::SdlEventListener*>& listeners) {
  SDL_Event event;
  while (SDL_PollEvent(&event))
    for (kb::SdlEventListener* l : listeners) l->HandleSdlEvent(event);
}

}  // namespace

int main() {
  kb::Log::SetStderrInfo(false);
  kb::EngineConfig config;
  config.contentDir = KB_CONTENT_DIR;
  config.dataDir = "";
  config.seed = 7;
  kb::Engine engine(config);
  kb::Options options;
  options.headless = false;
  if (!kb::InstallServices(engine, options) || !engine.graphics) {
    std::fprintf(stderr, "bench_level1_frame: no window (%s); run it under xvfb-run\n", SDL_GetError());
    return 2;
  }
  if (!engine.LoadSceneNow("Level 1")) {
    std::fprintf(stderr, "bench_level1_frame: cannot load Level 1\n");
    return 2;
  }
  std::vector<kb::SdlEventListener*> listeners;
  if (auto* l = dynamic_cast<kb::SdlEventListener*>(engine.graphics)) listeners.push_back(l);
  if (engine.input && engine.input->SdlListener()) listeners.push_back(engine.input->SdlListener());
  SDL_Renderer* renderer = engine.graphics->sdlRenderer();

  auto engineFrame = [&] {
    PumpEvents(listeners);
    engine.RunFrame(1.0f / 60.0f);
    engine.graphics->Render();
  };
  // Ten seconds of play: the opening is over, textures are made, animations loop.
  for (int i = 0; i < 600; ++i) engineFrame();
  const kb::ViewLayout view = engine.graphics->View();
  g_picture = {static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.w), static_cast<int>(view.h)};
  g_rawWorld = SDL_CreateTexture(renderer, SDL_GetWindowPixelFormat(SDL_RenderGetWindow(renderer)),
                                 SDL_TEXTUREACCESS_TARGET, view.width, view.height);
  g_recording = true;
  engineFrame();
  g_recording = false;
  const int sprites = static_cast<int>(std::count_if(g_calls.begin(), g_calls.end(), [](const Call& c) {
    return c.op == Op::Copy || c.op == Op::CopyF || c.op == Op::CopyExF;
  }));

  using Clock = std::chrono::steady_clock;
  constexpr int kBlock = 60, kRounds = 5;
  double engineSeconds = 0, rawSeconds = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) engineFrame();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      PumpEvents(listeners);
      Replay(renderer);
    }
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = kBlock * kRounds;
  const double ratio = engineSeconds / rawSeconds;
  std::printf("Level 1 frame: %zu drawing calls (%d copies), %d quads queued\n", g_calls.size(), sprites,
              engine.graphics->Stats().quads);
  std::printf("Level 1 windowed frame: engine %.3f ms / raw SDL %.3f ms per frame = %.3f (limit 1.50)\n",
              engineSeconds / frames * 1e3, rawSeconds / frames * 1e3, ratio);
  return ratio <= 1.5 ? 0 : 1;
}
