// The graphics service's window events: F11 and Alt+Enter switch desktop fullscreen; a
// move to another display reads its refresh rate.

#include <SDL2/SDL.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/graphics/Graphics.h"

namespace kb {

bool Graphics::IsFullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Graphics::SetFullscreen(bool on) {
  if (!window_ || on == IsFullscreen()) return;
  if (on) {
    WindowedPlace place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    place.known = place.w > 0 && place.h > 0;
    windowed_ = place;
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("cannot switch fullscreen: ") + SDL_GetError());
    return;
  }
  if (!on && windowed_.known) {
    // A window manager restores the window by itself; without one the window keeps the
    // desktop's size at its old corner, and part of the picture lies off the screen.
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &x, &y);
    if (w != windowed_.w || h != windowed_.h) SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    if (x != windowed_.x || y != windowed_.y) SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

void Graphics::HandleSdlEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    if (event.key.keysym.sym == SDLK_F11 ||
        (alt && (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)))
      ToggleFullscreen();
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED && window_) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(event.window.data1, &mode) == 0 && mode.refresh_rate > 0)
      vsync_.SetRefreshRate(mode.refresh_rate);
  }
}

}  // namespace kb
