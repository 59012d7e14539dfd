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
    if (SDL_GetCurrentDisplayMode(event.window.data1, &mode) == 0 && mode.refresh_rate > 0)
      vsync_.SetRefreshRate(mode.refresh_rate);
  }
}

}  // namespace kb
