/*
 * Loads a shared library at most once, on the first call, and gives later callers the same result
 * or the same stored error.
 */
#include "platform/core/internal/LoadableLibrary.h"

namespace kb {

bool LazyLibrary::Load(const std::function<const char*(void* library)>& bind, std::string& error) {
  std::call_once(once_, [&] {
    void* library = nullptr;
    for (const char* name : names_)
      if ((library = SDL_LoadObject(name))) break;
    if (!library) {
      error_ = std::string(what_) + " cannot be loaded (" + SDL_GetError() + ")";
      return;
    }
    if (const char* missing = bind(library)) {
      error_ = std::string(what_) + " lacks " + missing;
      SDL_UnloadObject(library);
      return;
    }
    loaded_ = true;
  });
  // Runs on every call, so later callers also get the first failure's text.
  if (!loaded_) error = error_;
  return loaded_;
}

}  // namespace kb
