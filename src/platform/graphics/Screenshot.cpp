// The graphics service's screenshots: the frame drawn again and read back as a PNG.

#include <SDL2/SDL.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/ImageLibrary.h"

namespace kb {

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
  std::string error;
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (!ok) error = SDL_GetError();
  else ok = image_library::SavePng(shot, path, error);
  if (!ok) Log::Error("cannot write the screenshot " + path + ": " + error);
  else Log::Info("screenshot written to " + path);
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace kb
