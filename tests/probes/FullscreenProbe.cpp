// Opens the game's window the way the game does, switches desktop fullscreen on and off
// twice with the graphics service's own switch (as F11 and Alt+Enter do) and prints the
// window after each step: its place, its size and the picture the view fills.
//   step NAME x y w h picture_w picture_h fullscreen
// Usage: kb_fullscreen_probe CONTENT_DIR DATA_DIR WIDTH HEIGHT

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "GameWindow.h"
#include "platform/core/SdlEventListener.h"
#include "platform/graphics/Graphics.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s CONTENT_DIR DATA_DIR WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  kb::Options options;
  options.width = std::atoi(argv[3]);
  options.height = std::atoi(argv[4]);
  const std::unique_ptr<kb::Engine> game = kb::probe::OpenGameWindow(argv[1], argv[2], options);
  if (!game) return 3;
  kb::Engine& engine = *game;
  kb::Graphics& g = *engine.graphics;
  auto settle = [&](const char* name) {
    // Let the window system answer, as frames of the game would.
    for (int i = 0; i < 20; ++i) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) g.HandleSdlEvent(event);
      engine.RunFrame(1.0f / 60.0f);
      g.Render();
      SDL_Delay(5);
    }
    SDL_Window* window = SDL_GetWindowFromID(1);
    int x = 0, y = 0, w = 0, h = 0;
    if (window) {
      SDL_GetWindowPosition(window, &x, &y);
      SDL_GetWindowSize(window, &w, &h);
    }
    const kb::Rect picture = g.View().Picture(static_cast<int>(g.WindowSize().x), static_cast<int>(g.WindowSize().y));
    std::printf("step %s %d %d %d %d %d %d %d\n", name, x, y, w, h, static_cast<int>(picture.w),
                static_cast<int>(picture.h), g.IsFullscreen() ? 1 : 0);
  };
  settle("start");
  for (int round = 0; round < 2; ++round) {
    g.SetFullscreen(true);
    settle("fullscreen");
    g.SetFullscreen(false);
    settle("windowed");
  }
  return 0;
}
