#include "platform/audio/internal/Mixer.h"

#include <SDL2/SDL.h>

#include <mutex>

#include "platform/core/internal/LoadableLibrary.h"

namespace kb::mixer {

namespace {

Api api;
bool loaded = false;
std::string loadError;
std::once_flag loadOnce;

void LoadNow() {
  void* library = LoadFirstLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so", "libSDL2_mixer.so",
                                    "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"},
                                   "SDL_mixer", loadError);
  if (!library) return;
  Api found;
  const char* missing = nullptr;
#define KB_MIXER_FIND(name)                                                               \
  if (void* f = SDL_LoadFunction(library, "Mix_" #name)) found.name = reinterpret_cast<decltype(found.name)>(f); \
  else if (!missing) missing = "Mix_" #name;
  KB_MIXER_FUNCTIONS(KB_MIXER_FIND)
#undef KB_MIXER_FIND
  if (missing) {
    loadError = std::string("SDL_mixer lacks ") + missing;
    SDL_UnloadObject(library);
    return;
  }
  api = found;  // kept loaded for the rest of the run
  loaded = true;
}

}  // namespace

bool Load(std::string& error) {
  std::call_once(loadOnce, LoadNow);
  if (!loaded) error = loadError;
  return loaded;
}

const Api& Get() { return api; }

}  // namespace kb::mixer
