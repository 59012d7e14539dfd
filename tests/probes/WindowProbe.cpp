// Runs a scene in a real window the way the game does (window events, the frame, the
// draw and the present) and counts the heap allocations of its steady frames at malloc,
// SDL's and the window system's included. The allocation test starts it under a virtual
// display and reads what it prints:
//   frames N
//   allocations N
//   site NAME N [x11|triangles]
// Usage: kb_window_probe CONTENT_DIR DATA_DIR SCENE WARMUP_FRAMES COUNTED_FRAMES

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "MallocCounter.h"
#include "platform/core/SdlEventListener.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/InputSystem.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s CONTENT_DIR DATA_DIR SCENE WARMUP_FRAMES COUNTED_FRAMES\n", argv[0]);
    return 2;
  }
  const int warmup = std::atoi(argv[4]), counted = std::atoi(argv[5]);
  const std::unique_ptr<kb::Engine> game = kb::probe::OpenGameWindow(argv[1], argv[2]);
  if (!game) return 3;
  kb::Engine& engine = *game;
  if (!engine.LoadSceneNow(argv[3])) {
    std::fprintf(stderr, "cannot load the scene %s\n", argv[3]);
    return 4;
  }
  std::vector<kb::SdlEventListener*> listeners;
  if (auto* l = dynamic_cast<kb::SdlEventListener*>(engine.graphics)) listeners.push_back(l);
  if (engine.input) {
    if (auto* l = dynamic_cast<kb::SdlEventListener*>(engine.input)) listeners.push_back(l);
    if (engine.input->SdlListener()) listeners.push_back(engine.input->SdlListener());
  }
  auto frame = [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      for (kb::SdlEventListener* l : listeners) l->HandleSdlEvent(event);
    engine.RunFrame(1.0f / 60.0f);
    engine.graphics->Render();
  };
  for (int i = 0; i < warmup; ++i) frame();
  kb::probe::StartCountingMallocs();
  for (int i = 0; i < counted; ++i) frame();
  const long total = kb::probe::MallocsSoFar();
  const auto sites = kb::probe::StopCountingMallocs();
  std::printf("frames %d\nallocations %ld\n", counted, total);
  for (const auto& s : sites)
    std::printf("site %s %ld%s\n", s.object.c_str(), s.count, s.x11 ? " x11" : s.triangles ? " triangles" : "");
  return 0;
}
