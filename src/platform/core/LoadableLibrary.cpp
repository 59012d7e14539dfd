#include "platform/core/internal/LoadableLibrary.h"

#include <SDL2/SDL.h>

namespace kb {

void* LoadFirstLibrary(std::initializer_list<const char*> names, const char* what, std::string& error) {
  for (const char* name : names)
    if (void* library = SDL_LoadObject(name)) return library;
  error = std::string(what) + " cannot be loaded (" + SDL_GetError() + ")";
  return nullptr;
}

}  // namespace kb
