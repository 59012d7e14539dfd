#include "platform/graphics/Graphics.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#ifdef __linux__
#include <time.h>
#include <unistd.h>
#endif

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light2D.h"
#include "platform/graphics/RenderContext.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/graphics/SpriteSheet.h"
#include "platform/graphics/TextCache.h"

namespace kb {

namespace {

constexpr int kLightTextureSize = 128;

// A radial gradient for point lights: full inside `inner` (0..1 of the radius), fading
// to nothing at the edge with the curve (1 - t)^falloff, smoothed.
SDL_Texture* MakeLightTexture(SDL_Renderer* renderer, float inner, float falloff) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kLightTextureSize, kLightTextureSize, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return nullptr;
  auto* px = static_cast<std::uint32_t*>(s->pixels);
  const float half = kLightTextureSize * 0.5f;
  for (int y = 0; y < kLightTextureSize; ++y) {
    for (int x = 0; x < kLightTextureSize; ++x) {
      const float d = std::sqrt((x + 0.5f - half) * (x + 0.5f - half) + (y + 0.5f - half) * (y + 0.5f - half)) / half;
      float t = inner >= 1.0f ? (d < 1.0f ? 0.0f : 1.0f) : Clamp((d - inner) / (1.0f - inner), 0.0f, 1.0f);
      t = t * t * (3.0f - 2.0f * t);  // smooth the ends
      const float v = std::pow(1.0f - t, std::max(0.1f, falloff));
      const auto b = static_cast<std::uint32_t>(Color::ToByte(v));
      px[y * (s->pitch / 4) + x] = b | (b << 8) | (b << 16) | (0xFFu << 24);
    }
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  }
  return tex;
}

// True when the machine shows no graphics device (a virtual display, a container): an
// OpenGL driver would then draw on the CPU too (Mesa's llvmpipe), with a thread per core
// and its shader compiler in memory, where SDL's own software renderer does the same
// 2D work on one thread in a fraction of the memory.
bool NoGraphicsDevice() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
  }
  return !std::filesystem::exists("/dev/nvidia0", ec);
#else
  return false;
#endif
}

// Milliseconds since the process started (since SDL started where the system does not
// tell when the process did).
long long MillisecondsSinceStart() {
#ifdef __linux__
  std::ifstream file("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');  // the command name may hold spaces
  if (name != std::string::npos) {
    std::istringstream fields(text.substr(name + 1));
    std::string skip;
    for (int i = 3; i < 22 && fields >> skip; ++i) {}  // the start time is field 22
    unsigned long long startTicks = 0;
    timespec now{};
    if (fields >> startTicks && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
      const double started = static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
      return std::llround((static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started) * 1000.0);
    }
  }
#endif
  return static_cast<long long>(SDL_GetTicks64());
}

}  // namespace

Graphics::Graphics(Engine& engine, const GraphicsOptions& options)
    : engine_(engine), options_(options), queue_(std::make_unique<RenderQueue>()) {
  engine_.graphics = this;
  const nlohmann::json& settings = engine_.project().raw;
  if (auto g = settings.find("graphics"); g != settings.end() && g->is_object()) {
    logicalWidth_ = std::max(16, g->value("logicalWidth", logicalWidth_));
    logicalHeight_ = std::max(16, g->value("logicalHeight", logicalHeight_));
  }
  overlay_ = std::make_unique<ScreenOverlay>(*this);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // Alt-tab away from fullscreen keeps the window where it is.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (!(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) Log::Error(std::string("cannot start the PNG reader: ") + IMG_GetError());

  const int w = std::max(1, options_.width), h = std::max(1, options_.height);
  if (options_.headless) {
    // Offscreen: a software renderer on a surface, the same drawing code as a window.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error(std::string("cannot start the video system: ") + SDL_GetError());
      ok_ = false;
      return;
    }
    // An explicit SDL_RENDER_DRIVER is the player's choice and wins.
    const bool software = SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && NoGraphicsDevice();
    // The software renderer shows its frames through the window system's shared memory,
    // not through an OpenGL texture (which would load the OpenGL driver after all).
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(engine_.project().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      Log::Error(std::string("cannot open the game window: ") + SDL_GetError());
      ok_ = false;
      return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    if (software) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
      if (renderer_) Log::Info("no graphics device: drawing with SDL's software renderer");
    }
    if (!renderer_)
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
      Log::Info(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      refreshRate_ = mode.refresh_rate;
    if (renderer_) {
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        // SDL's software renderer reports vsync but its presents never wait for the
        // display (100 and more frames a second under a virtual display): cap the rate.
        const bool cpu = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        vsync_ = !cpu && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        // The CPU blends every pixel: draw the world at the logical size, scale it once.
        drawAtLogicalSize_ = cpu;
      }
    }
  }
  if (!renderer_) {
    Log::Error(std::string("cannot create the renderer: ") + SDL_GetError());
    ok_ = false;
    return;
  }
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
  if (white) {
    SDL_FillRect(white, nullptr, 0xFFFFFFFFu);
    white_ = SDL_CreateTextureFromSurface(renderer_, white);
    SDL_FreeSurface(white);
  }
}

Graphics::~Graphics() {
  overlay_->textCache().Reset();
  for (SheetTexture& t : textures_) {
    if (auto sheet = t.sheet.lock()) {
      sheet->texture = nullptr;
      sheet->textureOwner = nullptr;
    }
    SDL_DestroyTexture(t.texture);
  }
  for (auto& [key, tex] : lightTextures_) SDL_DestroyTexture(tex);
  lightTextures_.clear();
  if (lightMap_) SDL_DestroyTexture(lightMap_);
  if (worldTarget_) SDL_DestroyTexture(worldTarget_);
  if (white_) SDL_DestroyTexture(white_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (engine_.graphics == this) engine_.graphics = nullptr;
}

// ---- window and view ------------------------------------------------------------------

void Graphics::OutputSize(int& w, int& h) const {
  w = h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) {
    w = options_.width;
    h = options_.height;
  }
}

Vec2 Graphics::WindowSize() const {
  if (window_) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  int w, h;
  OutputSize(w, h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Graphics::ComputeViewport(float& x, float& y, float& w, float& h) const {
  int ow, oh;
  OutputSize(ow, oh);
  // The largest whole scale that fits keeps every art pixel the same size; a window
  // smaller than the logical view gets a fractional fit instead.
  const int whole = std::min(ow / logicalWidth_, oh / logicalHeight_);
  float scale = static_cast<float>(whole);
  if (whole < 1) scale = std::min(static_cast<float>(ow) / logicalWidth_, static_cast<float>(oh) / logicalHeight_);
  w = std::round(logicalWidth_ * scale);
  h = std::round(logicalHeight_ * scale);
  x = std::floor((static_cast<float>(ow) - w) * 0.5f);
  y = std::floor((static_cast<float>(oh) - h) * 0.5f);
}

Rect Graphics::GameViewport() const {
  float x, y, w, h;
  ComputeViewport(x, y, w, h);
  int ow, oh;
  OutputSize(ow, oh);
  const Vec2 window = WindowSize();
  const float k = ow > 0 ? window.x / static_cast<float>(ow) : 1.0f;  // output pixels to window points
  return {x * k, y * k, w * k, h * k};
}

bool Graphics::IsFullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Graphics::SetFullscreen(bool on) {
  if (!window_ || on == IsFullscreen()) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Error(std::string("cannot switch fullscreen: ") + SDL_GetError());
}

void Graphics::HandleSdlEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    if (event.key.keysym.sym == SDLK_F11 ||
        (alt && (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)))
      ToggleFullscreen();
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED && window_) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(event.window.data1, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
  }
}

// ---- registries -----------------------------------------------------------------------

void Graphics::RegisterRenderer(Renderer& r) {
  if (r.registryIndex >= 0) return;
  r.registryIndex = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
  Visibility& v = visibility_[&r.entity()];
  v.entity = &r.entity();
  ++v.renderers;
  r.visibilityEntry = &v;
}

void Graphics::UnregisterRenderer(Renderer& r) {
  if (r.registryIndex < 0) return;
  const size_t i = static_cast<size_t>(r.registryIndex);
  renderers_[i] = renderers_.back();
  renderers_[i]->registryIndex = static_cast<int>(i);
  renderers_.pop_back();
  r.registryIndex = -1;
  r.visibilityEntry = nullptr;
  auto it = visibility_.find(&r.entity());
  if (it != visibility_.end() && --it->second.renderers <= 0) {
    // The last renderer of a seen entity went away: it is no longer seen.
    if (it->second.visible && !r.entity().IsRemoved()) visibilityChanges_.emplace_back(Ref<Entity>(&r.entity()), false);
    visibility_.erase(it);
  }
}

void Graphics::RegisterCamera(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void Graphics::UnregisterCamera(Camera& c) { std::erase(cameras_, &c); }
void Graphics::RegisterLight(Light2D& l) {
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void Graphics::UnregisterLight(Light2D& l) { std::erase(lights_, &l); }

SDL_Texture* Graphics::TextureOf(const std::shared_ptr<SpriteSheet>& sheet) {
  if (!sheet || !renderer_) return nullptr;
  if (sheet->texture && sheet->textureOwner == this) return sheet->texture;
  if (!sheet->surface()) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, sheet->surface());
  if (!tex) {
    Log::Error("cannot make a texture of " + sheet->path + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  sheet->texture = tex;
  sheet->textureOwner = this;
  sheet->ReleaseSurface();
  textures_.push_back({sheet, tex});
  return tex;
}

// ---- frames ---------------------------------------------------------------------------

void Graphics::BeginFrame() { overlay_->Clear(); }

void Graphics::LateFrame() {
  // Which entities does some camera see? Changes are collected first: the hooks may
  // enable, disable or remove renderers.
  for (auto& [entity, v] : visibility_) v.seen = false;
  for (Renderer* r : renderers_) {
    auto* v = static_cast<Visibility*>(r->visibilityEntry);
    if (!v || v->seen) continue;
    Rect bounds;
    if (!r->WorldBounds(bounds)) continue;
    for (Camera* c : cameras_) {
      if (c->ViewRect().Overlaps(bounds)) {
        v->seen = true;
        break;
      }
    }
  }
  for (auto& [entity, v] : visibility_) {
    if (v.seen != v.visible) {
      v.visible = v.seen;
      visibilityChanges_.emplace_back(Ref<Entity>(entity), v.seen);
    }
  }
  for (size_t i = 0; i < visibilityChanges_.size(); ++i) {
    Entity* e = visibilityChanges_[i].first.Get();
    if (!e || e->IsRemoved()) continue;
    const bool visible = visibilityChanges_[i].second;
    const std::uint32_t bit = visible ? kHookBecameVisible : kHookBecameInvisible;
    const auto& components = e->components();
    for (size_t k = 0; k < components.size(); ++k) {
      Component* c = components[k].get();
      if (!(c->Hooks() & bit) || !c->IsActiveAndEnabled()) continue;
      if (visible) c->OnBecameVisible();
      else c->OnBecameInvisible();
    }
  }
  visibilityChanges_.clear();
}

void Graphics::Render() {
  if (!renderer_) return;
  DrawFrame();
  if (window_) {
    SDL_RenderPresent(renderer_);
    UpdateVsyncCheck();
    if (!firstFrameLogged_) {
      firstFrameLogged_ = true;
      Log::Info("first frame presented after " + std::to_string(MillisecondsSinceStart()) + " ms");
    }
  } else {
    // Offscreen: draw the queued work now, not at the start of the next frame.
    SDL_RenderFlush(renderer_);
  }
}

void Graphics::UpdateVsyncCheck() {
  // Some drivers (software GL under a virtual display) claim vsync but return at once;
  // the frame loop must then cap the rate itself.
  if (!vsync_ || vsyncCheckFrames_ < 0) return;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (vsyncCheckFrames_ == 0) vsyncCheckStart_ = now;
  if (++vsyncCheckFrames_ < 31) return;
  const double seconds = static_cast<double>(now - vsyncCheckStart_) / static_cast<double>(SDL_GetPerformanceFrequency());
  const double perFrame = seconds / 30.0;
  if (perFrame < 0.5 / std::max(30, refreshRate_)) {
    vsync_ = false;
    Log::Info("presenting does not wait for the display; capping the frame rate at " + std::to_string(refreshRate_) + " Hz");
  }
  vsyncCheckFrames_ = -1;
}

void Graphics::DrawFrame() {
  float vx, vy, vw, vh;
  ComputeViewport(vx, vy, vw, vh);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  stats_ = {};

  Camera* camera = Camera::Main(engine_);
  if (camera) {
    // The world goes into the letterboxed viewport, or into a target of the logical size
    // scaled into it at the end.
    SDL_Texture* target = drawAtLogicalSize_ ? WorldTarget() : nullptr;
    const float wx = target ? 0.0f : vx, wy = target ? 0.0f : vy;
    const float ww = target ? static_cast<float>(logicalWidth_) : vw, wh = target ? static_cast<float>(logicalHeight_) : vh;
    if (target) SDL_SetRenderTarget(renderer_, target);
    const SDL_Color bg = ToSdl(camera->backgroundColor);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const SDL_FRect vp{wx, wy, ww, wh};
    SDL_RenderFillRectF(renderer_, &vp);
    const SDL_Rect clip{static_cast<int>(wx), static_cast<int>(wy), static_cast<int>(ww), static_cast<int>(wh)};
    SDL_RenderSetClipRect(renderer_, &clip);

    RenderContext ctx(*this, renderer_, *queue_);
    ctx.view = camera->ViewRect();
    ctx.viewport = {wx, wy, ww, wh};
    ctx.alpha = engine_.time().physicsAlpha;
    for (Renderer* r : renderers_) {
      Rect bounds;
      if (!r->WorldBounds(bounds) || !bounds.Overlaps(ctx.view)) continue;
      r->Draw(ctx);
      ++stats_.renderers;
    }
    stats_.quads = static_cast<int>(queue_->Size());
    queue_->Flush(renderer_);
    stats_.batches = queue_->LastBatchCount();
    DrawLights(ctx.view, wx, wy, ww, wh, target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (target) {
      SDL_SetRenderTarget(renderer_, nullptr);
      const SDL_FRect dst{vx, vy, vw, vh};
      SDL_RenderCopyF(renderer_, target, nullptr, &dst);
    }
  }
  overlay_->Draw(renderer_);
}

SDL_Texture* Graphics::WorldTarget() {
  if (!worldTarget_) {
    Uint32 format = window_ ? SDL_GetWindowPixelFormat(window_) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
    worldTarget_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, logicalWidth_, logicalHeight_);
    if (!worldTarget_) {
      Log::Error(std::string("cannot make the world target, drawing at the window's size: ") + SDL_GetError());
      drawAtLogicalSize_ = false;
      return nullptr;
    }
    SDL_SetTextureBlendMode(worldTarget_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(worldTarget_, SDL_ScaleModeNearest);
  }
  return worldTarget_;
}

void Graphics::DrawLights(const Rect& view, float vx, float vy, float vw, float vh, SDL_Texture* target) {
  if (lights_.empty()) return;
  if (!lightMap_ || lightMapW_ != logicalWidth_ || lightMapH_ != logicalHeight_) {
    if (lightMap_) SDL_DestroyTexture(lightMap_);
    lightMap_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, logicalWidth_, logicalHeight_);
    lightMapW_ = logicalWidth_;
    lightMapH_ = logicalHeight_;
    if (!lightMap_) {
      Log::Error(std::string("cannot make the light map: ") + SDL_GetError());
      lights_.clear();
      return;
    }
    SDL_SetTextureBlendMode(lightMap_, SDL_BLENDMODE_MOD);
    SDL_SetTextureScaleMode(lightMap_, SDL_ScaleModeLinear);
  }
  float r = 0, g = 0, b = 0;
  bool anyGlobal = false;
  for (Light2D* l : lights_) {
    if (l->lightType != LightType::Global) continue;
    anyGlobal = true;
    r += l->color.r * l->intensity;
    g += l->color.g * l->intensity;
    b += l->color.b * l->intensity;
  }
  if (!anyGlobal) r = g = b = 1.0f;  // point lights alone add glow to an unlit scene
  SDL_SetRenderTarget(renderer_, lightMap_);
  SDL_SetRenderDrawColor(renderer_, Color::ToByte(r), Color::ToByte(g), Color::ToByte(b), 255);
  SDL_RenderClear(renderer_);
  const float k = logicalHeight_ / view.h;  // light-map pixels per unit
  struct Glow {
    SDL_Texture* tex;
    SDL_FRect dst;
    SDL_Color color;
  };
  Glow glows[64];
  int glowCount = 0;
  for (Light2D* l : lights_) {
    if (l->lightType != LightType::Point || l->intensity <= 0.0f || l->radius <= 0.0f) continue;
    const Vec2 p = l->entity().RenderPosition(engine_.time().physicsAlpha);
    if (p.x + l->radius < view.x || p.x - l->radius > view.x + view.w || p.y + l->radius < view.y ||
        p.y - l->radius > view.y + view.h)
      continue;
    const float inner = Clamp(l->innerRadius / l->radius, 0.0f, 0.95f);
    const int key = static_cast<int>(std::lround(inner * 20.0f)) * 1000 + static_cast<int>(std::lround(l->falloff * 4.0f));
    SDL_Texture*& tex = lightTextures_[key];
    if (!tex) tex = MakeLightTexture(renderer_, std::round(inner * 20.0f) / 20.0f, std::round(l->falloff * 4.0f) / 4.0f);
    if (!tex) continue;
    const SDL_FRect dst{(p.x - l->radius - view.x) * k, (view.y + view.h - p.y - l->radius) * k, 2 * l->radius * k,
                        2 * l->radius * k};
    const float amount = std::min(l->intensity, 1.0f);
    SDL_SetTextureColorMod(tex, Color::ToByte(l->color.r * amount), Color::ToByte(l->color.g * amount),
                           Color::ToByte(l->color.b * amount));
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    if (glowCount < 64) {
      const float over = std::max(0.0f, l->intensity - 1.0f) * 0.35f + 0.08f;
      glows[glowCount++] = {tex,
                            {vx + dst.x * vw / logicalWidth_, vy + dst.y * vh / logicalHeight_, dst.w * vw / logicalWidth_,
                             dst.h * vh / logicalHeight_},
                            ToSdl({l->color.r * over, l->color.g * over, l->color.b * over, 1.0f})};
    }
  }
  SDL_SetRenderTarget(renderer_, target);
  const SDL_Rect clip{static_cast<int>(vx), static_cast<int>(vy), static_cast<int>(vw), static_cast<int>(vh)};
  SDL_RenderSetClipRect(renderer_, &clip);
  const SDL_FRect dst{vx, vy, vw, vh};
  SDL_RenderCopyF(renderer_, lightMap_, nullptr, &dst);
  // A soft glow over the lit scene: lamps read as light sources, and intensities above 1
  // (a flickering torch) show even under a bright global light.
  for (int i = 0; i < glowCount; ++i) {
    SDL_SetTextureColorMod(glows[i].tex, glows[i].color.r, glows[i].color.g, glows[i].color.b);
    SDL_RenderCopyF(renderer_, glows[i].tex, nullptr, &glows[i].dst);
  }
}

bool Graphics::SaveScreenshot(const std::string& path) {
  if (!renderer_) {
    Log::Error("cannot write the screenshot " + path + ": there is no renderer");
    return false;
  }
  // Draw the frame again (drawing does not change the game) and read it back before
  // presenting: after a present the window's back buffer is undefined.
  DrawFrame();
  int w, h;
  OutputSize(w, h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    Log::Error("cannot write the screenshot " + path + ": " + SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) Log::Error("cannot write the screenshot " + path + ": " + SDL_GetError());
  else Log::Info("screenshot written to " + path);
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace kb
