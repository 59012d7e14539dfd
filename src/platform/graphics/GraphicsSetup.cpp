// The graphics service's window and renderer: an offscreen software surface when
// headless; in a window, SDL's software renderer on machines without a graphics device,
// else an accelerated one.

#include <SDL2/SDL.h>

#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Graphics.h"

namespace kb {

namespace {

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

}  // namespace

bool Graphics::OpenOffscreen(int w, int h) {
  // A software renderer on a surface: the same drawing code as a window.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  ReadRendererInfo();
  return renderer_ != nullptr;
}

bool Graphics::OpenWindow(int w, int h) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("cannot start the video system: ") + SDL_GetError());
    return false;
  }
  // With no display at all SDL falls back to a driver that draws nowhere: the game would
  // run on unseen. Say so and stop, unless the player asked for that driver.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string chosen = driver ? driver : "";
  if ((chosen == "offscreen" || chosen == "dummy" || chosen == "evdev") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    Log::Error("there is no display to open the game window on (no DISPLAY or WAYLAND_DISPLAY): run it in a desktop "
               "session, under xvfb-run, or with --headless");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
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
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  if (options_.fullscreen) {
    // Started fullscreen: leaving it gives the window of the asked size, centred.
    SDL_Rect desktop{0, 0, w, h};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &desktop);
    windowed_ = {desktop.x + (desktop.w - w) / 2, desktop.y + (desktop.h - h) / 2, w, h, w > 0 && h > 0};
  }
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
  int refresh = 60;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) refresh = mode.refresh_rate;
  vsync_.Reset(false, refresh);
  ReadRendererInfo();
  return renderer_ != nullptr;
}

void Graphics::ReadRendererInfo() {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return;
  const bool cpu = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // SDL's software renderer reports vsync but its presents never wait for the display
  // (100 and more frames a second under a virtual display): the loop caps the rate.
  vsync_.Reset(!cpu && window_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0, vsync_.RefreshRate());
  // The CPU blends every pixel: draw the world at the logical size, scale it once; and
  // copy whole texels, which it does fastest and exactly.
  drawAtLogicalSize_ = cpu;
  exactTexels_ = cpu;
  readableFormat_ = 0;
  if (cpu) {
    // The format SDL picks for a texture of a decoded image: readable textures use it too.
    SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Texture* tex = probe ? SDL_CreateTextureFromSurface(renderer_, probe) : nullptr;
    Uint32 format = 0;
    if (tex && SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr) == 0 && SDL_BYTESPERPIXEL(format) == 4)
      readableFormat_ = format;
    if (tex) SDL_DestroyTexture(tex);
    if (probe) SDL_FreeSurface(probe);
  }
}

}  // namespace kb
