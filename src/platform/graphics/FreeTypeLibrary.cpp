#include "platform/graphics/internal/FreeTypeLibrary.h"

#include <SDL2/SDL.h>

#include "platform/core/internal/LoadableLibrary.h"

namespace kb::freetype {

namespace {

Api freeTypeApi;
LazyLibrary freeTypeLibrary({"libfreetype.so.6", "libfreetype.so", "libfreetype.6.dylib", "freetype.dll"}, "FreeType");

}  // namespace

bool Load(std::string& error) {
  return freeTypeLibrary.Load(
      [](void* library) -> const char* {
        Api found;
        const char* missing = nullptr;
#define KB_FREETYPE_FIND(name) \
  if (!missing) missing = FindLibraryFunction(library, "FT_" #name, found.name);
        KB_FREETYPE_FUNCTIONS(KB_FREETYPE_FIND)
#undef KB_FREETYPE_FIND
        if (missing) return missing;
        // Older releases have no words for their errors: then errors are given by number.
        FindLibraryFunction(library, "FT_Error_String", found.ErrorString);
        SDL_ClearError();
        freeTypeApi = found;  // kept loaded for the rest of the run
        return nullptr;
      },
      error);
}

const Api& Get() { return freeTypeApi; }

}  // namespace kb::freetype
