#include "platform/graphics/internal/FreeTypeLibrary.h"

#include <SDL2/SDL.h>

#include <mutex>

#include "platform/core/internal/LoadableLibrary.h"

namespace kb::freetype {

namespace {

Api freeTypeApi;
bool freeTypeLoaded = false;
std::string freeTypeLoadError;
std::once_flag freeTypeLoadOnce;

void LoadFreeTypeNow() {
  void* library = LoadFirstLibrary({"libfreetype.so.6", "libfreetype.so", "libfreetype.6.dylib", "freetype.dll"},
                                   "FreeType", freeTypeLoadError);
  if (!library) return;
  Api found;
  const char* missing = nullptr;
#define KB_FREETYPE_FIND(name)                                                                          \
  if (void* f = SDL_LoadFunction(library, "FT_" #name)) found.name = reinterpret_cast<decltype(found.name)>(f); \
  else if (!missing) missing = "FT_" #name;
  KB_FREETYPE_FUNCTIONS(KB_FREETYPE_FIND)
#undef KB_FREETYPE_FIND
  if (missing) {
    freeTypeLoadError = std::string("FreeType lacks ") + missing;
    SDL_UnloadObject(library);
    return;
  }
  // Older releases have no words for their errors: then errors are given by number.
  SDL_ClearError();
  found.ErrorString = reinterpret_cast<const char* (*)(FT_Error)>(SDL_LoadFunction(library, "FT_Error_String"));
  SDL_ClearError();
  freeTypeApi = found;  // kept loaded for the rest of the run
  freeTypeLoaded = true;
}

}  // namespace

bool Load(std::string& error) {
  std::call_once(freeTypeLoadOnce, LoadFreeTypeNow);
  if (!freeTypeLoaded) error = freeTypeLoadError;
  return freeTypeLoaded;
}

const Api& Get() { return freeTypeApi; }

}  // namespace kb::freetype
