/*
 * Resolves the SDL_mixer functions the audio code calls when Load runs, and keeps them in one
 * table that Get hands out.
 */
#include "platform/audio/internal/Mixer.h"

#include <SDL2/SDL.h>

#include "platform/core/internal/LoadableLibrary.h"

namespace kb::mixer {

namespace {

Api api;
LazyLibrary mixerLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so", "libSDL2_mixer.so",
                          "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"},
                         "SDL_mixer");

}  // namespace

bool Load(std::string& error) {
  return mixerLibrary.Load(
      [](void* library) -> const char* {
        // Filled apart and copied only when complete, so a library lacking one function leaves the
        // shared table as it was.
        Api found;
        const char* missing = nullptr;
#define KB_MIXER_FIND(name) \
  if (!missing) missing = FindLibraryFunction(library, "Mix_" #name, found.name);
        KB_MIXER_FUNCTIONS(KB_MIXER_FIND)
#undef KB_MIXER_FIND
        if (!missing) api = found;  // kept loaded for the rest of the run
        return missing;
      },
      error);
}

const Api& Get() { return api; }

}  // namespace kb::mixer
